/*
 * Runs a timed soak of the chat client. Prepare starts a server, logs the client in as kefu01 and
 * logs in three bot clients. Kefu01 and the expert bot enter the rooms, and a talk window is
 * opened. Run then drives timers that post room messages with pictures, send private talk, take
 * the visitor on and off line and push notices. Every slice it reports memory, widgets, open
 * files, stored rows against sent counts and stalls, then opens a history viewer. The counters
 * FRoomSent, FTalkSent and FNotices and the list FSlices are shared by these steps. Report needs
 * FStalls, which Run creates only after Prepare succeeds.
 */
#include "SoakRun.h"

#include "core/RecordJson.h"
#include "history/TDataManage.h"
#include "history/view/TfrmViewHistory.h"
#include "net/TVekAppClient.h"
#include "net/TVekClient.h"
#include "platform/htmlview/HtmlView.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTimer>
#include <algorithm>

using namespace quillon::test;

namespace {

// Each tick posts one message to every room in FRooms, so three rooms give 30 room messages a
// second.
constexpr int PostIntervalMs = 100;
constexpr int TalkIntervalMs = 1000;
constexpr int PresenceIntervalMs = 600; // 100 changes a minute
constexpr int NoticeIntervalMs = 60000;
// Dispatches longer than this are reported by what ran, the longest few per slice.
constexpr int SlowDispatchMs = 40;
// The number of slow-dispatch groups printed under each slice's line.
constexpr int SlowDispatchesShown = 6;
// Rooms entered by both kefu01 and the expert; FRooms keeps them in this order.
const QList<int> RoomIDs = {1, 2, 3};
// The sample data's room passwords, which the expert needs where he is not the creator.
const QHash<int, QString> RoomPasswords = {{2, QStringLiteral("room123")},
                                           {3, QStringLiteral("vip888")}};

// Returns the VmRSS figure, which is in KiB. mid(6) skips the six characters of "VmRSS:", so
// "VmRSS:   123456 kB" yields 123456. Returns 0 when the file cannot be read or has no such line.
qint64 ResidentKiB()
{
    QFile Status(QStringLiteral("/proc/self/status"));
    if (!Status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& Line : Status.readAll().split('\n'))
        if (Line.startsWith("VmRSS:"))
            return Line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Counts the entries of /proc/self/fd, one for each open descriptor of the process.
int OpenFiles()
{
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)
                   .size());
}

// A loopback port nothing listens on, for the picture web root: the client's picture loads
// fail at once instead of waiting on a real server.
quint16 ClosedPort()
{
    // Port 0 lets the system pick a free port. The probe closes when it goes out of scope on
    // return, so nothing is left listening on that port.
    QTcpServer Probe;
    Probe.listen(QHostAddress::LocalHost, 0);
    return Probe.serverPort();
}

// Replaces every receive handler of the bot's client with one that does nothing.
void Mute(ClientProbe& Probe)
{
    // The bots live in the measured process: what they receive is dropped, not kept.
    TVekAppClient& C = Probe.Client();
    C.SetOnRecMes([](TMessageItem&) {});
    C.SetOnRecImSendMes([](TMessageItem&) {});
    C.SetOnUserState([](int, const QString&, const QString&, bool) {});
    C.SetOnAddRoomUserItem([](int, bool, const QString&) {});
    C.SetOnRecNotice([](int, int, const QString&) {});
    C.SetOnExitRoom([](int, int, int, const QString&, const QString&) {});
    C.SetOnImageUploadEnd([](int, const QString&) {});
}

} // namespace

// Only a reference to Out is kept, so the stream must outlive the run.
TSoakRun::TSoakRun(TOptions Options, QTextStream& Out) : FOptions(Options), FOut(Out) {}

// The stall probe and the three bots are released before TearDown runs.
TSoakRun::~TSoakRun()
{
    FStalls.reset();
    FExpert.reset();
    FPartner.reset();
    FVisitor.reset();
    TearDown();
}

// Each step depends on the one before. The first failure is printed through Fail and returns
// false, and Run turns that into exit code 2.
bool TSoakRun::Prepare()
{
    SetUp();
    // Turns off debug output from the quillon logging categories for the rest of the run.
    QLoggingCategory::setFilterRules(QStringLiteral("quillon.debug=false\nquillon.*.debug=false"));
    Settings.insert(QStringLiteral("imagewebroot"),
                    QStringLiteral("http://127.0.0.1:%1/images/").arg(ClosedPort()));
    const auto Fail = [this](const QString& Step) {
        FOut << "soak: " << Step << Qt::endl;
        return false;
    };
    if (!StartServer())
        return Fail(QStringLiteral("the server did not start"));
    if (!LoginAs(QStringLiteral("kefu01")))
        return Fail(QStringLiteral("kefu01 could not log in"));
    Main->show();
    // All three bots connect to the port of the server that StartServer started.
    FExpert = std::make_unique<ClientProbe>(Server->Port());
    FPartner = std::make_unique<ClientProbe>(Server->Port());
    FVisitor = std::make_unique<ClientProbe>(Server->Port());
    if (!FExpert->LoginAndWait(QStringLiteral("zhuanjia01")) ||
        !FPartner->LoginAndWait(QStringLiteral("kehu01")) ||
        !FVisitor->LoginAndWait(QStringLiteral("kehu02")))
        return Fail(QStringLiteral("a bot could not log in"));
    for (int RoomID : RoomIDs) {
        if (!EnterRoom(RoomID))
            return Fail(QStringLiteral("kefu01 could not enter room %1").arg(RoomID));
        if (!FExpert->EnterRoom(RoomID, RoomPasswords.value(RoomID)))
            return Fail(QStringLiteral("the expert could not enter room %1").arg(RoomID));
        // The room item as the expert sees it; Post and PushNotice read its RoomID and Deptid.
        FRooms << *FExpert->Room(RoomID);
    }
    if (!Main->ShowTalkForm(QStringLiteral("kehu01"), true))
        return Fail(QStringLiteral("no talk window"));
    for (ClientProbe* Bot : {FExpert.get(), FPartner.get(), FVisitor.get()})
        Mute(*Bot);
    // The expert's three posts of a round go out together, not one per 100 ms.
    FExpert->Client().VekClient().SetSendIntervalMs(0);
    return true;
}

void TSoakRun::Post()
{
    for (const TRoomItem& Room : FRooms) {
        // N counts across all rooms, so every message gets its own number and its own picture
        // name: the MD5 hex digest of N in decimal.
        const qint64 N = ++FRoomSent;
        const QString Md5 = QString::fromLatin1(
            QCryptographicHash::hash(QByteArray::number(N), QCryptographicHash::Md5).toHex());
        TMessageItem Item;
        Item.RoomID = Room.RoomID;
        Item.Deptid = Room.Deptid;
        // The face number is N % 120 + 1, padded to two digits: N = 5 gives "06", and N = 120
        // gives "01".
        Item.Content = QStringLiteral("soak %1 行情 [face:%2.gif] [img:%3]")
                           .arg(N)
                           .arg(int(N % 120) + 1, 2, 10, QLatin1Char('0'))
                           .arg(Md5);
        Item.FontString = QStringLiteral(R"({"name":"宋体","size":10,"color":255})");
        Item.ImgData = WriteImageList({Md5 + QStringLiteral(".jpg")});
        FExpert->Client().SendMes(Item);
        // Upload end is sent straight after the message, so the receiving client can swap the
        // waiting picture for its address.
        FExpert->Client().SendImageUploadEnd(Room.RoomID, Md5 + QStringLiteral(".jpg"));
    }
}

void TSoakRun::Talk()
{
    TMessageItem Item;
    Item.ToUser = QStringLiteral("kefu01");
    Item.TouserType = 3;
    Item.Content = QStringLiteral("soak talk %1 [face:07.gif]").arg(++FTalkSent);
    Item.FontString = QStringLiteral(R"({"name":"宋体","size":10,"color":0})");
    // An empty image list, because this message carries only a face and no picture.
    Item.ImgData = WriteImageList({});
    FPartner->Client().SendIMMessage(Item);
}

void TSoakRun::TogglePresence()
{
    if (FVisitorOnline)
        FVisitor->Client().DisConnect();
    else
        FVisitor->Login(QStringLiteral("kehu02"));
    FVisitorOnline = !FVisitorOnline;
    // Clearing what the probe recorded keeps it from growing over thousands of toggles.
    FVisitor->LoginReplies.clear();
    FVisitor->FriendLists.clear();
    ++FPresenceChanges;
}

void TSoakRun::PushNotice()
{
    // Round robin, chosen before the increment: with three rooms and FNotices = 4, the notice goes
    // to FRooms[1].
    const TRoomItem& Room = FRooms[int(FNotices % FRooms.size())];
    Server->Command(QStringLiteral("notice 3 %1 soak notice %2").arg(Room.RoomID).arg(++FNotices));
}

void TSoakRun::BrowseHistory()
{
    QElapsedTimer Opening;
    Opening.start();
    // The viewer is a child of the main window and deletes itself on close. Poll is its child, so
    // Poll is deleted with it.
    auto* Viewer = new TfrmViewHistory(*Main->DataManage(), nullptr, Main.get());
    Viewer->setAttribute(Qt::WA_DeleteOnClose);
    Viewer->SetDeptID(FRooms.first().Deptid);
    Viewer->SetRoomID(FRooms.first().RoomID);
    Viewer->SetFromUser(QStringLiteral("kefu01"));
    Viewer->SetHistoryType(HT_PubMes);
    Viewer->show();
    Viewer->ShowDataInfo();
    Viewer->Search(QStringLiteral("行情"));
    // Closed once the search has answered, or after a minute whatever it is doing.
    auto* Poll = new QTimer(Viewer);
    QElapsedTimer Since;
    Since.start();
    // Since is captured by value, so the copy keeps its start time. Closing deletes Viewer and
    // Poll, and this stops the polling.
    QObject::connect(Poll, &QTimer::timeout, Viewer, [Viewer, Since] {
        if ((!Viewer->IsSearching() && !Viewer->IsCounting()) || Since.elapsed() > 60000)
            Viewer->close();
    });
    Poll->start(200);
    // This times only building the viewer and starting its search, not the search itself. It keeps
    // the slice's maximum, which Report prints and resets.
    FViewerOpenMs = std::max(FViewerOpenMs, Opening.elapsed());
}

// Uses its own read-only SQLite connection under a fixed name. Either count stays at -1 if the
// open or its query fails.
std::pair<qint64, qint64> TSoakRun::CountRows() const
{
    const QString Name = QStringLiteral("soak-count");
    std::pair<qint64, qint64> Rows{-1, -1};
    {
        QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        Db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        Db.setDatabaseName(Main->DataManage()->DataFile());
        if (Db.open()) {
            QSqlQuery Query(Db);
            if (Query.exec(QStringLiteral("SELECT COUNT(*) FROM T_RoomMessages")) && Query.next())
                Rows.first = Query.value(0).toLongLong();
            if (Query.exec(QStringLiteral("SELECT COUNT(*) FROM T_ImMessages")) && Query.next())
                Rows.second = Query.value(0).toLongLong();
        }
    }
    QSqlDatabase::removeDatabase(Name);
    return Rows;
}

void TSoakRun::Report(double Minute)
{
    TSlice S;
    S.Minute = Minute;
    // Taken before the counting below, which holds this thread and is the driver's own.
    S.LongestStallMs = FStalls->LongestStallMs();
    S.ResidentKiB = ResidentKiB();
    S.Widgets = QApplication::allWidgets().size();
    S.OpenFiles = OpenFiles();
    S.RoomSent = FRoomSent;
    S.TalkSent = FTalkSent;
    // Taken at report time, so each slice's line shows stored rows beside sent counts.
    std::tie(S.RoomRows, S.TalkRows) = CountRows();
    FSlices.push_back(S);
    FOut << QStringLiteral("%1 min  RSS %2 MiB  widgets %3  files %4  room rows %5/%6 sent  "
                           "talk rows %7/%8 sent  presence %9  notices %10  longest stall %11 ms  "
                           "history viewer opened in %12 ms")
                .arg(Minute, 5, 'f', 1)
                .arg(double(S.ResidentKiB) / 1024, 0, 'f', 1)
                .arg(S.Widgets)
                .arg(S.OpenFiles)
                .arg(S.RoomRows)
                .arg(S.RoomSent)
                .arg(S.TalkRows)
                .arg(S.TalkSent)
                .arg(FPresenceChanges)
                .arg(FNotices)
                .arg(S.LongestStallMs)
                .arg(FViewerOpenMs)
         << Qt::endl;
    FViewerOpenMs = 0;
    for (const TStallProbe::TSlowDispatch& Slow : FStalls->SlowDispatches(SlowDispatchesShown))
        FOut << QStringLiteral("        slow dispatch %1 ms (%2 over %3 ms, %4 ms in all): %5")
                    .arg(Slow.LongestMs, 4)
                    .arg(Slow.Count)
                    .arg(SlowDispatchMs)
                    .arg(Slow.TotalMs)
                    .arg(Slow.What)
             << Qt::endl;
    // Clears the probe's records so the next slice reports only its own stalls and dispatches.
    FStalls->ResetLongest();
    FStalls->ResetDispatches();
}

void TSoakRun::Summarise()
{
    // Run always reports at least once before Summarise, so FSlices is never empty here.
    const TSlice& Last = FSlices.back();
    // Growth over the last 20 minutes, or over all but the first slice of a shorter run.
    const double From = std::max(Last.Minute - 20, FSlices.front().Minute);
    const auto Base = std::find_if(FSlices.begin(), FSlices.end(),
                                   [From](const TSlice& S) { return S.Minute >= From - 1e-9; });
    // Growth is reported as 0 when the base RSS could not be read.
    const double Growth =
        Base->ResidentKiB > 0
            ? 100.0 * double(Last.ResidentKiB - Base->ResidentKiB) / double(Base->ResidentKiB)
            : 0;
    qint64 Longest = 0;
    for (const TSlice& S : FSlices)
        Longest = std::max(Longest, S.LongestStallMs);
    FOut << QStringLiteral("summary: RSS %1 MiB at %2 min -> %3 MiB at %4 min (%5 %, goal < 5 %); "
                           "room rows %6 of %7 sent, talk rows %8 of %9 sent (goal: equal); "
                           "longest stall %10 ms (goal <= 100 ms)")
                .arg(double(Base->ResidentKiB) / 1024, 0, 'f', 1)
                .arg(Base->Minute, 0, 'f', 1)
                .arg(double(Last.ResidentKiB) / 1024, 0, 'f', 1)
                .arg(Last.Minute, 0, 'f', 1)
                .arg(Growth, 0, 'f', 2)
                .arg(Last.RoomRows)
                .arg(Last.RoomSent)
                .arg(Last.TalkRows)
                .arg(Last.TalkSent)
                .arg(Longest)
         << Qt::endl;
}

int TSoakRun::Run()
{
    // Exit codes: 2 when setup fails, 1 when stored rows differ from sent counts, 0 otherwise.
    if (!Prepare()) {
        return 2;
    }
    FStalls = std::make_unique<TStallProbe>();
    FStalls->SetDispatchThresholdMs(SlowDispatchMs);
    // The stall probe is attached only when the running application is a TSoakApplication;
    // otherwise stall figures come from the probe alone.
    auto* App = dynamic_cast<TSoakApplication*>(QCoreApplication::instance());
    if (App)
        App->SetStallProbe(FStalls.get());
    QElapsedTimer Clock;
    Clock.start();
    QTimer PostTimer, TalkTimer, PresenceTimer, NoticeTimer, SliceTimer;
    // Named, so the driver's own work is told apart from the client's in the slow dispatches.
    PostTimer.setObjectName(QStringLiteral("soak: posts"));
    TalkTimer.setObjectName(QStringLiteral("soak: talk"));
    PresenceTimer.setObjectName(QStringLiteral("soak: presence"));
    NoticeTimer.setObjectName(QStringLiteral("soak: notice"));
    SliceTimer.setObjectName(QStringLiteral("soak: report and history viewer"));
    QObject::connect(&PostTimer, &QTimer::timeout, [this] { Post(); });
    QObject::connect(&TalkTimer, &QTimer::timeout, [this] { Talk(); });
    QObject::connect(&PresenceTimer, &QTimer::timeout, [this] { TogglePresence(); });
    QObject::connect(&NoticeTimer, &QTimer::timeout, [this] { PushNotice(); });
    // Clock is captured by reference; this works because the timers fire only inside Loop, within
    // this call.
    QObject::connect(&SliceTimer, &QTimer::timeout, [this, &Clock] {
        Report(double(Clock.elapsed()) / 60000);
        BrowseHistory();
    });
    PostTimer.start(PostIntervalMs);
    TalkTimer.start(TalkIntervalMs);
    PresenceTimer.start(PresenceIntervalMs);
    NoticeTimer.start(NoticeIntervalMs);
    // Minutes become milliseconds: 5 gives 300000.
    SliceTimer.start(int(FOptions.SliceMinutes * 60000));
    // Opens the first viewer at once, so the first slice already has an opening time.
    BrowseHistory();

    QEventLoop Loop;
    // With the default 30 minutes, the loop quits after 1800000 ms.
    QTimer::singleShot(int(FOptions.Minutes * 60000), &Loop, &QEventLoop::quit);
    Loop.exec();
    // Stopping the timers first means the settling wait only lets in what is already under way.
    for (QTimer* T : {&PostTimer, &TalkTimer, &PresenceTimer, &NoticeTimer, &SliceTimer})
        T->stop();

    // What is still on the way is let in before the last count.
    QEventLoop Settle;
    QTimer::singleShot(5000, &Settle, &QEventLoop::quit);
    Settle.exec();
    // Waits for pending saves so the final count includes every message that was received.
    Main->DataManage()->WaitForSaves();
    Report(double(Clock.elapsed()) / 60000);
    if (App)
        App->SetStallProbe(nullptr);
    Summarise();
    const TSlice& Last = FSlices.back();
    return Last.RoomRows == Last.RoomSent && Last.TalkRows == Last.TalkSent ? 0 : 1;
}
