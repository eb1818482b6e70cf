#pragma once

#include "core/TOrderItem.h"
#include "tools/TGoodsDictionary.h"

#include <QString>
#include <optional>

// What the expert filled into the formatting dialog.
struct TInstructionFields
{
    TGoodsRow Goods;
    QString Contract;
    QString Position;
    QString Entry;
    QString Stop;
    QString Target;
    bool Close = false; // "平仓" rather than "开仓"
};

// The instruction as members read it, and the name=value text the capital-management model
// reads from it.
struct TInstructionText
{
    QString ZhiLin;
    QString HeYue;
};

// Both texts, or nothing with Error set when entry or stop is not a number (the direction
// compares them).
std::optional<TInstructionText> BuildInstructionText(const TInstructionFields& Fields,
                                                     QString* Error);

// The instruction to send from the memo text, or nothing when it is blank.
std::optional<TOrderItem> BuildRoomOrder(int RoomID, const QString& RoomDeptID,
                                         const QString& Text, const QString& FontString,
                                         const QString& HideString, const QString& GoodsType);

// The box notice announcing an instruction; the text stands between the "* " … " *" markers
// that readers without the box service get masked.
QString InstructionNoticeHtml(const QString& RoomName, const QString& Text);

// Colour of the box button for users who may open the box.
constexpr int BoxButtonColor = 2258075;

// What a box instruction shows to members who have not subscribed.
extern const QString BoxTeaserText;

// Whether the viewer gets the teaser instead of the instruction's content.
bool ShowsBoxTeaser(bool InBox, bool IsCreatorOrAssistant, int ViewerType, int Flag);
