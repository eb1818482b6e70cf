// Big rooms and big contact trees on the GUI thread.
//
// Members: 5,000 users entering a room one by one (5,000 joins), and the same 5,000 arriving
// at once in the room's member list. The old form checked every join against the whole list
// by scanning it, so a room's joins cost quadratic time; the new form looks the ID up in an
// index.
//
// Presence: 2,000 on-line/off-line changes on a 5,000-contact tree. The old form found the
// contact by scanning the directory and then cleared and redrew the whole tree for each
// change; the new form finds it by ID and moves the one entry.
//
// Each old form is a copy of the code it replaced, measured beside the new one in the same
// run. Every change is followed by the event processing a real window would do (layout and
// painting), and the longest single change is reported as max_ms: the goal is that neither
// ever blocks the GUI thread for more than 50 ms.

#include "core/TPathInfo.h"
#include "core/UserType.h"
#include "net/TFriendList.h"
#include "net/TVekAppClient.h"
#include "ui/main/TContactTreeView.h"
#include "ui/main/logic/TContactTreeModel.h"
#include "ui/rooms/TfrmChat.h"
#include "ui/rooms/logic/IRoomHost.h"
#include "ui/rooms/logic/RoomRoles.h"
#include "ui/rooms/logic/TRoomMemberList.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QListWidget>
#include <QPainter>
#include <QRandomGenerator>
#include <QSet>
#include <QTreeWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int Members = 5000;
constexpr int Contacts = 5000;
constexpr int PresenceChanges = 2000;
// The old tree redraws all 5,000 rows per change; the first changes of the same script are
// enough for its figures, which the full script would take minutes to give.
constexpr int OldPresenceChanges = 60;

TMeInfo Member(int I)
{
    TMeInfo user;
    user.UserId = QStringLiteral("User%1").arg(I, 5, 10, QLatin1Char('0'));
    user.NickName = QStringLiteral("会员%1").arg(I);
    user.UserType = I % 50 == 0 ? UT_Expert : UT_Customer;
    user.Sex = I % 2;
    return user;
}

QString MemberListJson()
{
    QString json = QStringLiteral(R"({"userlist":[)");
    for (int i = 0; i < Members; ++i) {
        const TMeInfo user = Member(i);
        if (i)
            json += QLatin1Char(',');
        json += QStringLiteral(R"({"userid":"%1","usertype":%2,"sex":%3,"username":"%4"})")
                    .arg(user.UserId)
                    .arg(user.UserType)
                    .arg(user.Sex)
                    .arg(user.NickName);
    }
    return json + QStringLiteral("]}");
}

void Settle()
{
    QCoreApplication::processEvents();
}

void ReportMax(benchmark::State& State, double MaxMs)
{
    State.counters["max_ms"] = MaxMs;
}

void ReportPerChange(benchmark::State& State, double TotalMs, qsizetype Changes)
{
    State.counters["mean_ms"] = Changes > 0 ? TotalMs / double(Changes) : 0;
}

// --- members: the index alone --------------------------------------------------------------

void BM_MemberJoins_Index_Old(benchmark::State& State)
{
    for (auto _ : State) {
        std::vector<TMeInfo> list;
        for (int i = 0; i < Members; ++i) {
            const TMeInfo user = Member(i);
            bool listed = false;
            for (const TMeInfo& other : list)
                if (other.UserId.compare(user.UserId, Qt::CaseInsensitive) == 0) {
                    listed = true;
                    break;
                }
            if (!listed)
                list.push_back(user);
        }
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_MemberJoins_Index_Old)->Unit(benchmark::kMillisecond);

void BM_MemberJoins_Index_New(benchmark::State& State)
{
    for (auto _ : State) {
        TRoomMemberList list;
        for (int i = 0; i < Members; ++i)
            list.Add(Member(i));
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_MemberJoins_Index_New)->Unit(benchmark::kMillisecond);

// --- members: the room window --------------------------------------------------------------

class BenchHost : public IRoomHost
{
public:
    void ShowChildForm(const QString&, const std::function<QWidget*()>&) override {}
    void CreateSendImgThread(int, int, const QString&, const QString&, const QString&) override {}
    void FlashMainWindow() override {}
    TDataManage* DataManage() override { return nullptr; }
    bool RoomSoundEnabled() const override { return false; }
    QString ModuleList() const override { return {}; }
    void ShowTalkForm(const QString&) override {}
    void ShowCmdStr(const QString&, const QString&) override {}
    QString CoursePluginPath() const override { return {}; }
    TScreenCapture* ScreenCapture() override { return nullptr; }
};

// The member list as the old window kept it: a list of records scanned for every join, a row
// with its icon read from the file, an entry in the expert box and the caption redrawn.
class OldMemberList : public QGroupBox
{
public:
    OldMemberList()
    {
        FList = new QListWidget(this);
        FBox = new QComboBox(this);
        FBox->addItem(QStringLiteral("在线专家"));
        FList->resize(200, 400);
        FBox->move(0, 410);
        resize(220, 450);
    }

    void AddUserItem(const TMeInfo& UserInfo)
    {
        for (const TMeInfo& user : FUserInfoList)
            if (user.UserId.compare(UserInfo.UserId, Qt::CaseInsensitive) == 0)
                return;
        const bool assisting = InBarList(FAssistantList, UserInfo.UserId);
        if (!IsMemberListed(true, UserInfo.UserType, assisting))
            return;
        FUserInfoList.push_back(UserInfo);
        const QString head =
            UserInfo.Sex != 0 ? PathInfo().GetWomanHeadFile(true) : PathInfo().GetManHeadFile(true);
        auto* row = new QListWidgetItem(QIcon(head), UserInfo.NickName + QLatin1Char('[') +
                                                         UserInfo.UserId + QLatin1Char(']'));
        row->setData(Qt::UserRole, UserInfo.UserId);
        FList->addItem(row);
        FBox->addItem(QLatin1Char('[') + RoomRoleLabel(UserInfo.UserType, assisting) +
                          QLatin1Char(']') + UserInfo.NickName,
                      UserInfo.UserId);
        setTitle(QStringLiteral("在线用户(") + QString::number(FList->count()) + QLatin1Char(')'));
    }

private:
    std::vector<TMeInfo> FUserInfoList;
    QString FAssistantList;
    QListWidget* FList = nullptr;
    QComboBox* FBox = nullptr;
};

void BM_MemberJoins_Window_Old(benchmark::State& State)
{
    double maxMs = 0;
    for (auto _ : State) {
        OldMemberList window;
        window.show();
        Settle();
        QElapsedTimer clock;
        for (int i = 0; i < Members; ++i) {
            const TMeInfo user = Member(i);
            clock.start();
            window.AddUserItem(user);
            Settle();
            maxMs = std::max(maxMs, clock.nsecsElapsed() / 1e6);
        }
    }
    ReportMax(State, maxMs);
}
BENCHMARK(BM_MemberJoins_Window_Old)->Unit(benchmark::kMillisecond)->Iterations(1);

struct RoomWindow
{
    RoomWindow()
    {
        Client.MeInfo().UserType = UT_Service; // staff see every member
        Form = std::make_unique<TfrmChat>(Client, Host);
        Form->resize(1000, 700);
        Form->show();
        Settle();
    }
    TVekAppClient Client;
    BenchHost Host;
    std::unique_ptr<TfrmChat> Form;
};

void BM_MemberJoins_Window_New(benchmark::State& State)
{
    double maxMs = 0;
    for (auto _ : State) {
        State.PauseTiming();
        RoomWindow room;
        State.ResumeTiming();
        QElapsedTimer clock;
        for (int i = 0; i < Members; ++i) {
            const TMeInfo user = Member(i);
            clock.start();
            room.Form->AddUserItem(user);
            Settle();
            maxMs = std::max(maxMs, clock.nsecsElapsed() / 1e6);
        }
        State.PauseTiming();
        room.Form.reset();
        State.ResumeTiming();
    }
    ReportMax(State, maxMs);
}
BENCHMARK(BM_MemberJoins_Window_New)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole room arriving in one member list message: one uninterrupted block of GUI work.
void BM_MemberList_Window_New(benchmark::State& State)
{
    const QString json = MemberListJson();
    RoomWindow room;
    double maxMs = 0;
    for (auto _ : State) {
        QElapsedTimer clock;
        clock.start();
        room.Form->SetUserInfoList(json);
        Settle();
        maxMs = std::max(maxMs, clock.nsecsElapsed() / 1e6);
    }
    ReportMax(State, maxMs);
}
BENCHMARK(BM_MemberList_Window_New)->Unit(benchmark::kMillisecond);

// --- presence --------------------------------------------------------------------------------

QString ContactListJson()
{
    QString json = QStringLiteral(R"({"userlist":[)");
    for (int i = 0; i < Contacts; ++i) {
        // Mostly customers, as a service desk sees them, and some of every other kind.
        const int type = i % 10 == 0 ? UT_Expert : i % 10 == 1 ? UT_Advisor : UT_Customer;
        if (i)
            json += QLatin1Char(',');
        json += QStringLiteral(R"({"userid":"kh%1","deptid":"D01","usertype":%2,"sex":%3,)"
                               R"("nickname":"客户%1","phonenum":"","isonline":%4,"getcms":false})")
                    .arg(i)
                    .arg(type)
                    .arg(i % 2)
                    .arg(i % 3 == 0 ? QStringLiteral("true") : QStringLiteral("false"));
    }
    return json + QStringLiteral("]}");
}

// The changes: contacts picked at random, each toggled.
std::vector<std::pair<QString, bool>> PresenceScript()
{
    QRandomGenerator random(42);
    std::vector<bool> online(Contacts);
    for (int i = 0; i < Contacts; ++i)
        online[size_t(i)] = i % 3 == 0;
    std::vector<std::pair<QString, bool>> script;
    for (int n = 0; n < PresenceChanges; ++n) {
        const int i = int(random.bounded(Contacts));
        online[size_t(i)] = !online[size_t(i)];
        script.emplace_back(QStringLiteral("KH%1").arg(i), online[size_t(i)]);
    }
    return script;
}

// The tree as it was: groups of record pointers, every record linked to its group, a lookup
// that scans the directory from the end, and a full redraw (with the head pictures painted
// afresh) after each change.
class OldContactTree
{
public:
    struct Group
    {
        int Id;
        QString Caption;
        QList<TMeInfo*> Contacts;
    };

    OldContactTree()
    {
        for (int id : {3, 1, 4, 2})
            FGroups.push_back({id, QStringLiteral("组%1[]").arg(id), {}});
        FTree.setHeaderHidden(true);
        FTree.resize(230, 700);
    }

    void Build(const QString& Json)
    {
        for (auto& contact : ReadContactList(Json)) {
            for (Group& group : FGroups)
                if (group.Id == contact->UserType) {
                    if (contact->IsOnline)
                        group.Contacts.prepend(contact.get());
                    else
                        group.Contacts.append(contact.get());
                    FNodeOf[contact.get()] = &group;
                }
            FDirectory.push_back(std::move(contact));
        }
        RefreshCaptions();
        Render(true);
        FTree.show();
    }

    void OnUserState(const QString& UserID, bool Online)
    {
        TMeInfo* contact = nullptr;
        for (auto it = FDirectory.rbegin(); it != FDirectory.rend(); ++it)
            if (SameTextAscii((*it)->UserId, UserID)) {
                contact = it->get();
                break;
            }
        if (!contact)
            return;
        contact->IsOnline = Online;
        Group* group = FNodeOf.value(contact);
        if (group && group->Contacts.removeOne(contact)) {
            if (Online)
                group->Contacts.prepend(contact);
            else
                group->Contacts.append(contact);
        }
        RefreshCaptions();
        Render(false);
    }

private:
    static QIcon HeadIcon(int Index)
    {
        static const QColor Colors[] = {QColor(0xe0, 0x5a, 0x8a), QColor(0x2f, 0x7d, 0xd1),
                                        QColor(0xb8, 0xb8, 0xb8), QColor(0x9a, 0x9a, 0x9a),
                                        QColor(0xf0, 0xa0, 0x30)};
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Colors[qBound(0, Index, 4)]);
        painter.setPen(Qt::NoPen);
        if (Index == 4)
            painter.drawRoundedRect(1, 3, 14, 10, 3, 3);
        else
            painter.drawEllipse(2, 2, 12, 12);
        return QIcon(pixmap);
    }

    void RefreshCaptions()
    {
        for (Group& group : FGroups) {
            int online = 0;
            for (const auto& contact : FDirectory)
                online += contact->IsOnline && contact->UserType == group.Id ? 1 : 0;
            group.Caption = group.Caption.section(QLatin1Char('['), 0, 0) +
                            QStringLiteral("[%1/%2]").arg(online).arg(group.Contacts.size());
        }
    }

    void Render(bool Fresh)
    {
        QSet<int> expanded;
        for (int i = 0; i < FTree.topLevelItemCount(); ++i)
            if (FTree.topLevelItem(i)->isExpanded())
                expanded << FTree.topLevelItem(i)->data(0, Qt::UserRole + 1).toInt();
        FTree.setUpdatesEnabled(false);
        FTree.clear();
        for (const Group& group : FGroups) {
            auto* groupItem = new QTreeWidgetItem({group.Caption});
            groupItem->setIcon(0, HeadIcon(4));
            groupItem->setData(0, Qt::UserRole + 1, group.Id);
            FTree.addTopLevelItem(groupItem);
            for (TMeInfo* contact : group.Contacts) {
                auto* item = new QTreeWidgetItem(
                    {contact->NickName + QLatin1Char('[') + contact->UserId + QLatin1Char(']')});
                const int sex = contact->Sex == 0 ? 0 : 1;
                item->setIcon(0, HeadIcon(contact->IsOnline ? sex : sex + 2));
                item->setData(0, Qt::UserRole,
                              QVariant::fromValue(reinterpret_cast<quintptr>(contact)));
                groupItem->addChild(item);
            }
            groupItem->setExpanded(Fresh || expanded.contains(group.Id));
        }
        FTree.setUpdatesEnabled(true);
    }

    std::vector<std::unique_ptr<TMeInfo>> FDirectory;
    std::vector<Group> FGroups;
    QHash<const TMeInfo*, Group*> FNodeOf;
    QTreeWidget FTree;
};

void BM_Presence_Old(benchmark::State& State)
{
    const QString json = ContactListJson();
    auto script = PresenceScript();
    script.resize(OldPresenceChanges);
    double maxMs = 0;
    double totalMs = 0;
    qsizetype changes = 0;
    for (auto _ : State) {
        State.PauseTiming();
        OldContactTree tree;
        tree.Build(json);
        Settle();
        State.ResumeTiming();
        QElapsedTimer clock;
        for (const auto& [id, online] : script) {
            clock.start();
            tree.OnUserState(id, online);
            Settle();
            const double ms = clock.nsecsElapsed() / 1e6;
            maxMs = std::max(maxMs, ms);
            totalMs += ms;
            ++changes;
        }
    }
    ReportMax(State, maxMs);
    ReportPerChange(State, totalMs, changes);
}
BENCHMARK(BM_Presence_Old)->Unit(benchmark::kMillisecond)->Iterations(1);

// What the main window does for a presence change.
void BM_Presence_New(benchmark::State& State)
{
    const QString json = ContactListJson();
    const auto script = PresenceScript();
    struct Tree
    {
        TFriendList Directory;
        TContactTreeModel Model{Directory};
        TContactTreeView View{Model};
    };
    std::unique_ptr<Tree> tree;
    double maxMs = 0;
    double totalMs = 0;
    qsizetype changes = 0;
    for (auto _ : State) {
        State.PauseTiming();
        tree = std::make_unique<Tree>();
        tree->View.resize(230, 700);
        tree->Model.Build(UT_Service, QStringLiteral("kefu01"), json);
        tree->View.Render();
        for (int i = 0; i < tree->View.TreeUserList()->topLevelItemCount(); ++i)
            tree->View.TreeUserList()->topLevelItem(i)->setExpanded(true);
        tree->View.show();
        Settle();
        State.ResumeTiming();
        QElapsedTimer clock;
        for (const auto& [id, online] : script) {
            clock.start();
            if (tree->Directory.FindByID(id)) {
                tree->View.ApplyMove(id, tree->Model.SetOnline(id, online));
                tree->Model.RefreshCaptions();
                tree->View.RefreshCaptions();
            }
            Settle();
            const double ms = clock.nsecsElapsed() / 1e6;
            maxMs = std::max(maxMs, ms);
            totalMs += ms;
            ++changes;
        }
    }
    ReportMax(State, maxMs);
    ReportPerChange(State, totalMs, changes);
}
BENCHMARK(BM_Presence_New)->Unit(benchmark::kMillisecond)->Iterations(3);

// Building the tree from a 5,000-contact list, as after every login and reconnect.
void BM_ContactTreeBuild_New(benchmark::State& State)
{
    const QString json = ContactListJson();
    TFriendList directory;
    TContactTreeModel model(directory);
    TContactTreeView view(model);
    view.resize(230, 700);
    view.show();
    double maxMs = 0;
    for (auto _ : State) {
        QElapsedTimer clock;
        clock.start();
        model.Build(UT_Service, QStringLiteral("kefu01"), json);
        view.Render();
        Settle();
        maxMs = std::max(maxMs, clock.nsecsElapsed() / 1e6);
    }
    ReportMax(State, maxMs);
}
BENCHMARK(BM_ContactTreeBuild_New)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Views need a display; without one, draw off screen so the numbers can still be taken.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
