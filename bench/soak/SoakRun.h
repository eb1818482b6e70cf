#pragma once

#include "ClientProbe.h"
#include "MainWindowFixture.h"

#include "core/TStallProbe.h"

#include <QApplication>
#include <QTextStream>
#include <memory>
#include <vector>

// Its dispatches are timed, so each slice can say what held the GUI thread.
using TSoakApplication = TTimedApplication<QApplication>;

// One soak: the main window of a staff user in three rooms against the server program, while
// an expert posts into every room every 100 ms with faces and pictures, a customer talks to
// the user every second, another customer comes and goes (100 presence changes a minute), a
// notice arrives every minute and the history viewer is opened and searched every slice.
class TSoakRun : public quillon::test::MainWindowFixture
{
public:
    struct TOptions
    {
        double Minutes = 30;
        double SliceMinutes = 5;
    };

    explicit TSoakRun(TOptions Options, QTextStream& Out);
    ~TSoakRun() override;

    // 0 when every message was written once; 1 when rows went missing or doubled, 2 when the
    // soak could not be set up.
    int Run();

    void TestBody() override {}

private:
    struct TSlice
    {
        double Minute = 0;
        qint64 ResidentKiB = 0;
        qsizetype Widgets = 0;
        int OpenFiles = 0;
        qint64 RoomRows = 0;
        qint64 RoomSent = 0;
        qint64 TalkRows = 0;
        qint64 TalkSent = 0;
        qint64 LongestStallMs = 0;
    };

    bool Prepare();
    void Post();
    void Talk();
    void TogglePresence();
    void PushNotice();
    void BrowseHistory();
    void Report(double Minute);
    void Summarise();
    // Rows of each table, counted on a connection of its own so the GUI thread is not held.
    std::pair<qint64, qint64> CountRows() const;

    TOptions FOptions;
    QTextStream& FOut;
    std::unique_ptr<quillon::test::ClientProbe> FExpert;
    std::unique_ptr<quillon::test::ClientProbe> FPartner;
    std::unique_ptr<quillon::test::ClientProbe> FVisitor;
    std::unique_ptr<TStallProbe> FStalls;
    QList<TRoomItem> FRooms;
    qint64 FRoomSent = 0;
    qint64 FTalkSent = 0;
    qint64 FPresenceChanges = 0;
    qint64 FNotices = 0;
    qint64 FViewerOpenMs = 0; // the longest opening of the history viewer since the last report
    bool FVisitorOnline = true;
    std::vector<TSlice> FSlices;
};
