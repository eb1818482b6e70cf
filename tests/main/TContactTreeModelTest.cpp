/*
 * Tests TContactTreeModel over a TFriendList directory. Build parses a JSON user list into the
 * directory and lays out groups according to the login's user type. The model then moves contacts
 * on presence changes and additions, recounts captions and searches, while keeping only keys that
 * resolve through the directory. The helpers build list JSON and read the tree back as directory
 * IDs, so results show the spelling the directory holds. Table tests also check the free functions
 * for presence notices and contact menus.
 */
#include "ui/main/logic/TContactTreeModel.h"
#include "net/TFriendList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// One user object with fixed defaults: dept "d1", an empty phone, and the nickname falling back to
// Id.
QJsonObject User(const char* Id, int Type, bool Online, const char* Nick = nullptr, int Sex = 1)
{
    return {{"userid", Id},
            {"deptid", "d1"},
            {"usertype", Type},
            {"sex", Sex},
            {"nickname", Nick ? Nick : Id},
            {"phonenum", ""},
            {"isonline", Online},
            {"getcms", false}};
}

QString List(const QJsonArray& Users)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"userlist", Users}}).toJson());
}

struct ContactTreeModelTest : ::testing::Test
{
    TFriendList Dir;
    // The model keeps a reference to Dir, which is declared first so it is built before the model
    // and destroyed after it.
    TContactTreeModel Model{Dir};

    void Build(int LoginType, const QString& UserList, int Max = DefaultMaxListEntries)
    {
        Model.Build(LoginType, QStringLiteral("Me"), UserList, Max);
    }
    // The contacts of a group as the directory spells their IDs.
    QStringList Ids(int GroupId) const
    {
        QStringList Result;
        // Group keys are resolved through the directory; "?" marks a key the directory no longer
        // knows.
        for (const QString& Key : Model.FindGroup(GroupId)->Contacts)
            Result << (Dir.FindByID(Key) ? Dir.FindByID(Key)->UserId : QStringLiteral("?"));
        return Result;
    }
    QStringList Captions() const
    {
        QStringList Result;
        for (const auto& G : Model.Groups())
            Result << G->Caption;
        return Result;
    }
    // Every contact of the tree once, in tree order, as a view would draw it after each move.
    QStringList Tree() const
    {
        QStringList Result;
        for (const auto& G : Model.Groups())
            Result << G->Label + QLatin1Char(':') + Ids(G->GroupId).join(u',');
        return Result;
    }
};

} // namespace

TEST_F(ContactTreeModelTest, GroupsFollowTheLoggedInUserType)
{
    // One contact is enough, because the groups depend only on the login type.
    const QString One = List({User("x", 3, true)});
    struct Case
    {
        int LoginType;
        QStringList Labels;
        QList<int> Expanded;
    };
    const QList<Case> Cases = {
        {1, {"Talvero客服", "我的财富顾问"}, {3, 4}},
        {2, {"Talvero客服", "我的客户", "财富顾问"}, {3}},
        {3, {"Talvero客服", "我的客户", "我的财富顾问", "我的专家"}, {}},
        {4, {"Talvero客服", "我的客户", "我的专家"}, {3}},
        {99, {"Talvero客服", "我的专家", "我的财富顾问", "我的客户"}, {}},
        {5, {}, {}},
    };
    for (const Case& C : Cases) {
        // Each Build replaces the previous groups, so every case starts from scratch.
        Build(C.LoginType, One);
        QStringList Labels;
        QList<int> Expanded;
        for (const auto& G : Model.Groups()) {
            Labels << G->Label;
            if (G->ExpandAfterBuild)
                Expanded << G->GroupId;
        }
        EXPECT_EQ(Labels, C.Labels) << C.LoginType;
        EXPECT_EQ(Expanded, C.Expanded) << C.LoginType;
    }
}

TEST_F(ContactTreeModelTest, OnlineNewestFirstOfflineInArrivalOrderAndCaptions)
{
    // The login is "Me", so "me" is dropped whatever its case; "admin" (type 99) gets no group,
    // and "c1" (type 1) lands in the customer group.
    Build(3, List({User("off1", 2, false), User("A", 2, true), User("B", 2, true),
                   User("off2", 2, false), User("C", 2, true), User("me", 2, true),
                   User("admin", 99, true), User("c1", 1, false)}));
    // A, B and C arrive online in that order and are listed newest first; the offline users follow
    // in arrival order.
    EXPECT_EQ(Ids(2), (QStringList{"C", "B", "A", "off1", "off2"}));
    // Captions read [online/total]: 3 of the 5 experts are online, and the offline customer gives
    // [0/1].
    EXPECT_EQ(Captions(), (QStringList{"Talvero客服[0/0]", "我的客户[0/1]", "我的财富顾问[0/0]",
                                       "我的专家[3/5]"}));
    // The administrator has no entry but is in the directory; the user himself (whatever the
    // case of his ID) is in neither.
    EXPECT_NE(Dir.FindByID("admin"), nullptr);
    EXPECT_EQ(Model.Search("admin"), QStringList());
    EXPECT_EQ(Dir.FindByID("me"), nullptr);
    // Eight users minus the login itself leave seven, the administrator included.
    EXPECT_EQ(Dir.Count(), 7);
}

TEST_F(ContactTreeModelTest, EmptyUnreadableOrOverlongLists)
{
    // A blank list builds no groups at all, but unreadable JSON still builds the login's empty
    // groups.
    Build(1, QStringLiteral("  "));
    EXPECT_TRUE(Model.Groups().empty());
    Build(1, QStringLiteral("{not json"));
    EXPECT_EQ(Model.Groups().size(), 2u);
    EXPECT_EQ(Dir.Count(), 0);
    // With Max at 2, only the first two users are kept, in both the tree and the directory.
    Build(1, List({User("k1", 3, false), User("k2", 3, false), User("k3", 3, false)}), 2);
    EXPECT_EQ(Ids(3), (QStringList{"k1", "k2"}));
    EXPECT_EQ(Dir.Count(), 2);
}

// Every reconnect rebuilds the directory under the tree. The tree keeps IDs only, so a second
// build, and every change after it, reads live records (under AddressSanitizer a tree that
// kept the old records would fail here on freed memory).
TEST_F(ContactTreeModelTest, RebuildingKeepsNothingOfTheOldDirectory)
{
    const QString Users = List({User("a", 1, true), User("b", 1, false)});
    Build(4, Users);
    const TMeInfo* OldA = Dir.FindByID("a");
    ASSERT_NE(OldA, nullptr);
    // The second build swaps presence: b, now online, comes before a.
    Build(4, List({User("a", 1, false, "新A"), User("b", 1, true)}));
    EXPECT_EQ(Ids(1), (QStringList{"b", "a"}));
    // Find("A") matches case-insensitively and returns the new record with the new nickname.
    EXPECT_EQ(Model.Find("A")->NickName, QStringLiteral("新A"));
    // Going online moves "a" to the top of its group.
    Model.SetOnline("a", true);
    EXPECT_EQ(Ids(1), (QStringList{"a", "b"}));
    EXPECT_EQ(Model.Search("新"), QStringList{"a"});
    Model.RefreshCaptions();
    // Both customers are now online, hence 2/2.
    EXPECT_EQ(Model.FindGroup(1)->Caption, QStringLiteral("我的客户[2/2]"));
}

TEST_F(ContactTreeModelTest, PresenceMovesTheContactInPlaceAndRecountsOnRefresh)
{
    Build(4, List({User("a", 1, true), User("b", 1, false), User("c", 1, false),
                   User("x", 3, false)}));
    struct Step
    {
        const char* Id;
        bool Online;
        TContactPlace From, To;
        QStringList Customers;
    };
    // Each step gives the id, the new presence, the expected place before and after, and the group
    // afterwards. "C" finds c case-insensitively and moves from index 2 to 0; repeating a's
    // offline step leaves it in place; an unknown id yields default places.
    const Step Steps[] = {
        {"C", true, {1, 2}, {1, 0}, {"c", "a", "b"}},
        {"a", false, {1, 1}, {1, 2}, {"c", "b", "a"}},
        {"a", false, {1, 2}, {1, 2}, {"c", "b", "a"}},
        {"nobody", true, {}, {}, {"c", "b", "a"}},
    };
    for (const Step& S : Steps) {
        const TContactMove Move = Model.SetOnline(QString::fromUtf8(S.Id), S.Online);
        EXPECT_EQ(Move.From.GroupId, S.From.GroupId) << S.Id;
        EXPECT_EQ(Move.From.Index, S.From.Index) << S.Id;
        EXPECT_EQ(Move.To.GroupId, S.To.GroupId) << S.Id;
        EXPECT_EQ(Move.To.Index, S.To.Index) << S.Id;
        EXPECT_EQ(Ids(1), S.Customers) << S.Id;
    }
    Model.RefreshCaptions();
    // Only c is online, hence 1/3; the caption is recounted only by RefreshCaptions.
    EXPECT_EQ(Model.FindGroup(1)->Caption, QStringLiteral("我的客户[1/3]"));
    // The image index follows presence: offline a gives 3, online c gives 1.
    EXPECT_EQ(TContactTreeModel::ContactImage(*Dir.FindByID("a")), 3);
    EXPECT_EQ(TContactTreeModel::ContactImage(*Dir.FindByID("c")), 1);
}

// A contact pushed singly (10034) that is already listed moves instead of appearing twice,
// also into another group when its type changed.
TEST_F(ContactTreeModelTest, AddingAListedContactMovesIt)
{
    Build(3, List({User("a", 1, true), User("b", 1, false)}));
    // A copy of b under the upper-case id "B" and now online; after Add the directory spells it
    // "B".
    auto Again = std::make_unique<TMeInfo>(*Dir.FindByID("b"));
    Again->UserId = QStringLiteral("B");
    Again->IsOnline = true;
    Dir.Add(std::move(Again));
    // Being online, the already listed contact moves from index 1 to the top instead of being
    // added twice.
    TContactMove Move = Model.AddContact("B");
    EXPECT_EQ(Move.From.Index, 1);
    EXPECT_EQ(Move.To.Index, 0);
    EXPECT_EQ(Ids(1), (QStringList{"B", "a"}));

    auto Expert = std::make_unique<TMeInfo>(*Dir.FindByID("a"));
    Expert->UserType = 2;
    Dir.Add(std::move(Expert));
    // Its type changed to 2, so the contact leaves group 1 for the expert group 2.
    Move = Model.AddContact("a");
    EXPECT_EQ(Move.From.GroupId, 1);
    EXPECT_EQ(Move.To.GroupId, 2);
    EXPECT_EQ(Tree(), (QStringList{"Talvero客服:", "我的客户:B", "我的财富顾问:", "我的专家:a"}));

    auto Admin = std::make_unique<TMeInfo>(*Dir.FindByID("a"));
    Admin->UserType = 99;
    Dir.Add(std::move(Admin));
    Move = Model.AddContact("a");
    EXPECT_TRUE(Move.From.IsValid());
    // Type 99 takes the contact out of the tree: it has a valid From but no To.
    EXPECT_FALSE(Move.To.IsValid()) << "an administrator has no entry";
    // An id missing from the directory yields no destination.
    EXPECT_FALSE(Model.AddContact("nobody").To.IsValid());
}

TEST_F(ContactTreeModelTest, CaptionsAndSearch)
{
    auto Advisor = User("zh001", 4, true, "ZhangSan");
    Advisor["phonenum"] = "13800";
    Build(1, List({Advisor, User("k2", 3, true, "李四"), User("k3", 3, true, "Bob")}));
    const TMeInfo* Zs = Dir.FindByID("zh001");
    // With a phone number set, login type 1 shows the caption as nickname[id] followed by the
    // phone number.
    EXPECT_EQ(Model.ContactCaption(*Zs), QStringLiteral("ZhangSan[zh001]电话:13800"));
    // Search matches ids case-insensitively, so "K" finds both k2 and k3; a query of spaces finds
    // nothing.
    EXPECT_EQ(Model.Search(QStringLiteral("zh")), QStringList{"zh001"});
    EXPECT_EQ(Model.Search(QStringLiteral("K")).size(), 2);
    EXPECT_TRUE(Model.Search(QStringLiteral("   ")).isEmpty());

    Build(99, List({User("e1", 2, true, "Ex")}));
    // Login type 99 prefixes the caption with the dept id in parentheses.
    EXPECT_EQ(Model.ContactCaption(*Dir.FindByID("e1")), QStringLiteral("(d1)Ex[e1]"));
}

TEST(ContactPresenceTest, WhoHearsAboutWhom)
{
    struct Case
    {
        int Login, Contact;
        bool Online, Announced;
    };
    // Each row gives the login type, the contact type, whether the contact came online, and
    // whether that is announced.
    const QList<Case> Cases = {
        {1, 2, true, true},  {1, 2, false, false}, {1, 3, true, false}, {3, 1, false, true},
        {3, 4, true, true},  {3, 3, true, false},  {4, 1, false, true}, {4, 2, true, false},
        {2, 1, true, false}, {99, 2, true, false},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(ShouldAnnouncePresence(C.Login, C.Contact, C.Online), C.Announced)
            << C.Login << " " << C.Contact << " " << C.Online;
    // The reminder is the group label in red, then the id and nickname line in blue.
    EXPECT_EQ(
        PresenceReminderHtml(2, QStringLiteral("e1"), QStringLiteral("老王"), true),
        QStringLiteral("<div style=margin-top:10px;margin-bottom:10px;font-size:10pt;"
                       "font-weight:bold;color:#ff0000>【我的专家】</div><div style=font-size:"
                       "10pt;font-weight:bold;color:#0000ff>【e1】老王上线了！</div>"));
}

TEST(ContactMenuTest, VisibilityByLoginTypeAndSelection)
{
    using K = TContactNodeKind;
    struct Case
    {
        int Login;
        K Kind;
        int Contact;
        TContactMenuState Want; // SendMessage, SendSms, ViewShared, ForceOffline, ViewHistory,
                                // LoginLog, Advisor
    };
    // No selection shows nothing; a group node only offers the SMS send, and only to login type 3.
    const QList<Case> Cases = {
        {3, K::None, 0, {}},
        {3, K::Group, 0, {false, true, false, false, false, false, false}},
        {2, K::Group, 0, {}},
        {1, K::Group, 0, {}},
        {3, K::Contact, 1, {true, true, true, true, true, true, true}},
        {99, K::Contact, 2, {true, true, true, true, true, true, false}},
        {4, K::Contact, 1, {true, true, true, false, true, true, false}},
        {2, K::Contact, 1, {false, false, false, false, true, false, false}},
        {1, K::Contact, 4, {true, false, true, false, true, false, false}},
    };
    for (const Case& C : Cases) {
        // Compares all seven flags as one list, so the failure message shows which case failed.
        const auto S = ContactMenuState(C.Login, C.Kind, C.Contact);
        const auto Flags = [](const TContactMenuState& M) {
            return QList<bool>{M.SendMessage, M.SendSms,  M.ViewShared, M.ForceOffline,
                               M.ViewHistory, M.LoginLog, M.Advisor};
        };
        EXPECT_EQ(Flags(S), Flags(C.Want)) << C.Login << " " << int(C.Kind) << " " << C.Contact;
    }
}
