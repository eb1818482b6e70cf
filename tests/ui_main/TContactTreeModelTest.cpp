/*
 * Checks TContactTreeModel, which builds contact groups from a JSON user list according to the
 * logged-in user's type, orders contacts by presence, captions groups with online and total
 * counts, and searches contacts. Also covered are the free functions that decide presence
 * announcements and contact menu entries. The fixture's Directory takes ownership of the TMeInfo
 * records that Build hands over through a callback, and answers the per-type online counts the
 * model asks for through its constructor callback.
 */
#include "ui/main/TContactTreeModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Builds one user record in department d1; the nickname defaults to the id.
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

// A stand-in for the service client's contact directory.
struct Directory
{
    std::vector<std::unique_ptr<TMeInfo>> Records;
    // Counts online records of one user type, as the model's counting callback.
    int OnlineCount(int Type) const
    {
        int N = 0;
        for (const auto& R : Records)
            N += (R->IsOnline && R->UserType == Type) ? 1 : 0;
        return N;
    }
    TMeInfo* Find(const QString& Id) const
    {
        for (const auto& R : Records)
            if (R->UserId == Id)
                return R.get();
        return nullptr;
    }
};

struct ContactTreeModelTest : ::testing::Test
{
    Directory Dir;
    // Dir is declared first, so it already exists when the model is built around a callback into
    // it.
    TContactTreeModel Model{[this](int Type) { return Dir.OnlineCount(Type); }};

    void Build(int LoginType, const QString& UserList)
    {
        // Records from the previous build are dropped before the new list is handed over.
        Dir.Records.clear();
        Model.Build(LoginType, QStringLiteral("me"), UserList,
                    [this](std::unique_ptr<TMeInfo> R) { Dir.Records.push_back(std::move(R)); });
    }
    QStringList Ids(int GroupId) const
    {
        QStringList Result;
        // Assumes the group exists; FindGroup's result is dereferenced without a check.
        for (TMeInfo* C : Model.FindGroup(GroupId)->Contacts)
            Result << C->UserId;
        return Result;
    }
    QStringList Captions() const
    {
        QStringList Result;
        for (const auto& G : Model.Groups())
            Result << G->Caption;
        return Result;
    }
};

} // namespace

TEST_F(ContactTreeModelTest, GroupsFollowTheLoggedInUserType)
{
    const QString One = List({User("x", 3, true)});
    struct Case
    {
        int LoginType;
        QStringList Labels;
        QList<int> Expanded;
    };
    // For each login type: group labels in order and the ids of groups that start expanded; type 5
    // yields no groups.
    const QList<Case> Cases = {
        {1, {"Talvero客服", "我的财富顾问"}, {3, 4}},
        {2, {"Talvero客服", "我的客户", "财富顾问"}, {3}},
        {3, {"Talvero客服", "我的客户", "我的财富顾问", "我的专家"}, {}},
        {4, {"Talvero客服", "我的客户", "我的专家"}, {3}},
        {99, {"Talvero客服", "我的专家", "我的财富顾问", "我的客户"}, {}},
        {5, {}, {}},
    };
    for (const Case& C : Cases) {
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
    Build(3, List({User("off1", 2, false), User("A", 2, true), User("B", 2, true),
                   User("off2", 2, false), User("C", 2, true), User("me", 2, true),
                   User("admin", 99, true), User("c1", 1, false)}));
    // Online contacts of group 2 come newest first (C, B, A), followed by offline ones in arrival
    // order; "me" is left out.
    EXPECT_EQ(Ids(2), (QStringList{"C", "B", "A", "off1", "off2"}));
    // Group type 2 holds five contacts, three of them online, which gives [3/5].
    EXPECT_EQ(Captions(), (QStringList{"Talvero客服[0/0]", "我的客户[0/1]", "我的财富顾问[0/0]",
                                       "我的专家[3/5]"}));
    // The administrator has no node but is in the directory; the user himself is in neither.
    EXPECT_NE(Dir.Find("admin"), nullptr);
    EXPECT_EQ(Dir.Find("admin")->UserNode, nullptr);
    EXPECT_EQ(Dir.Find("me"), nullptr);
    // Eight users minus "me" leave seven records.
    EXPECT_EQ(Dir.Records.size(), 7u);
}

TEST_F(ContactTreeModelTest, EmptyOrUnreadableListsLeaveNoContacts)
{
    // Blank text builds no groups at all, while unreadable JSON still builds the login type's two
    // groups but no contacts.
    Build(1, QStringLiteral("  "));
    EXPECT_TRUE(Model.Groups().empty());
    Build(1, QStringLiteral("{not json"));
    EXPECT_EQ(Model.Groups().size(), 2u);
    EXPECT_TRUE(Dir.Records.empty());
}

TEST_F(ContactTreeModelTest, PresenceMovesTheContactAndRecountsOnRefresh)
{
    Build(4, List({User("a", 1, true), User("b", 1, false), User("c", 1, false)}));
    // Coming online moves c to the front; going offline moves a after the offline b.
    Model.SetOnline(Dir.Find("c"), true);
    EXPECT_EQ(Ids(1), (QStringList{"c", "a", "b"}));
    Model.SetOnline(Dir.Find("a"), false);
    EXPECT_EQ(Ids(1), (QStringList{"c", "b", "a"}));
    // RefreshCaptions recounts: c is online, a and b are offline, which gives [1/3].
    Model.RefreshCaptions();
    EXPECT_EQ(Model.FindGroup(1)->Caption, QStringLiteral("我的客户[1/3]"));
    // For these sex-1 contacts, offline gives image 3 and online gives image 1.
    EXPECT_EQ(TContactTreeModel::ContactImage(*Dir.Find("a")), 3);
    EXPECT_EQ(TContactTreeModel::ContactImage(*Dir.Find("c")), 1);
}

TEST_F(ContactTreeModelTest, CaptionsAndSearch)
{
    auto Advisor = User("zh001", 4, true, "ZhangSan");
    Advisor["phonenum"] = "13800";
    Build(1, List({Advisor, User("k2", 3, true, "李四"), User("k3", 3, true, "Bob")}));
    TMeInfo* Zs = Dir.Find("zh001");
    EXPECT_EQ(Model.ContactCaption(*Zs), QStringLiteral("ZhangSan[zh001]电话:13800"));
    // Search matches ids and nicknames regardless of case: "K" finds k2 and k3, and whitespace
    // alone finds nothing.
    EXPECT_EQ(Model.Search(QStringLiteral("zh")), QList<TMeInfo*>{Zs});
    EXPECT_EQ(Model.Search(QStringLiteral("K")).size(), 2);
    EXPECT_TRUE(Model.Search(QStringLiteral("   ")).isEmpty());

    Build(99, List({User("e1", 2, true, "Ex")}));
    // Under login type 99, the caption is prefixed with the department id in parentheses.
    EXPECT_EQ(Model.ContactCaption(*Dir.Find("e1")), QStringLiteral("(d1)Ex[e1]"));
}

TEST(ContactPresenceTest, WhoHearsAboutWhom)
{
    struct Case
    {
        int Login, Contact;
        bool Online, Announced;
    };
    // Each case gives the login type, the contact's type, whether it came online, and whether that
    // is announced.
    const QList<Case> Cases = {
        {1, 2, true, true},  {1, 2, false, false}, {1, 3, true, false}, {3, 1, false, true},
        {3, 4, true, true},  {3, 3, true, false},  {4, 1, false, true}, {4, 2, true, false},
        {2, 1, true, false}, {99, 2, true, false},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(ShouldAnnouncePresence(C.Login, C.Contact, C.Online), C.Announced)
            << C.Login << " " << C.Contact << " " << C.Online;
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
    // An empty {} state means every entry is hidden.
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
        const auto S = ContactMenuState(C.Login, C.Kind, C.Contact);
        // Turning the flags into a list makes gtest print both whole sets on a mismatch.
        const auto Flags = [](const TContactMenuState& M) {
            return QList<bool>{M.SendMessage, M.SendSms,  M.ViewShared, M.ForceOffline,
                               M.ViewHistory, M.LoginLog, M.Advisor};
        };
        EXPECT_EQ(Flags(S), Flags(C.Want)) << C.Login << " " << int(C.Kind) << " " << C.Contact;
    }
}
