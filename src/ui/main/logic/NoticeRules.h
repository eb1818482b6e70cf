#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

// The red block tips and the membership reminder are shown in.
QString RedNoticeBlock(const QString& Html);

// A box message for someone who has not subscribed to the room's box: the stretch between the
// first ">*" and the first "*<" after it gives way to an invitation, keeping the ">" before it and
// the
// "<" after it. Without markers the invitation comes before the whole text; an opening marker
// without a closing one hides everything after it.
QString MaskBoxMessage(const QString& Content);

struct TBoxMessagePlan
{
    bool Mask = false;  // the content is masked (MaskBoxMessage)
    bool Popup = false; // a reminder is shown; the sound follows the user's option regardless
};
// RoomWindowOpen/InBox: whether the room's window is open and, if so, whether it subscribes to
// the room's box. Staff (3, 99) read every box; experts write them and get no pop-up.
TBoxMessagePlan PlanBoxMessage(int MyUserType, bool RoomWindowOpen, bool InBox);

// One of the four tips of the trading day.
struct TTimedTip
{
    QString Title;
    int Kind = 0; // t_sysnotice ptype
};

// Fires each tip at most once a day, on the tick whose time of day equals the tip's second; a
// second the clock skips shows nothing that day.
class TTipSchedule
{
public:
    std::optional<TTimedTip> Tick(const QDate& Day, const QTime& Time);

private:
    QDate FDay;
    int FFired = 0; // bit per tip, for FDay
};
