/*
 * Builds the contact tree's data (its groups, their contacts and their captions) from a JSON
 * contact list, and holds the rules that decide which groups, captions and menu items a logged-in
 * user sees. Build clears the model, creates the groups for the login type, parses the list, files
 * each contact into the group whose id equals its user type and passes ownership to the caller's
 * directory, then recounts the captions. Each contact's UserNode points back to its group;
 * SetOnline and Clear rely on that link. The free functions compute presence announcements,
 * reminder text and context-menu state, and keep no state of their own.
 */
#include "ui/main/TContactTreeModel.h"

#include "core/UserType.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// One group a login type gets. Id is matched against a contact's UserType by AddContact, and Label
// is UTF-16 text for QString::fromUtf16.
struct TGroupSpec
{
    int Id;
    const char16_t* Label;
};

// The order of the returned list is the order of the groups in the tree. A login type not listed
// gets no groups, so AddContact rejects every contact for it.
QList<TGroupSpec> GroupsFor(int LoginUserType)
{
    switch (LoginUserType) {
    case UT_Customer:
        return {{3, u"Talvero客服"}, {4, u"我的财富顾问"}};
    case UT_Expert:
        return {{3, u"Talvero客服"}, {1, u"我的客户"}, {4, u"财富顾问"}};
    case UT_Service:
        return {{3, u"Talvero客服"}, {1, u"我的客户"}, {4, u"我的财富顾问"}, {2, u"我的专家"}};
    case UT_Advisor:
        return {{3, u"Talvero客服"}, {1, u"我的客户"}, {2, u"我的专家"}};
    case UT_SuperAdmin:
        return {{3, u"Talvero客服"}, {2, u"我的专家"}, {4, u"我的财富顾问"}, {1, u"我的客户"}};
    default:
        return {};
    }
}

// Ids of the groups shown open after a build. For example, a customer gets groups 4 and 3 open;
// service and super admin get every group closed.
QList<int> ExpandedGroupsFor(int LoginUserType)
{
    switch (LoginUserType) {
    case UT_Customer:
        return {4, 3};
    case UT_Expert:
    case UT_Advisor:
        return {3};
    default:
        return {};
    }
}

} // namespace

TContactTreeModel::TContactTreeModel(TOnlineCount OnlineCountByType)
    : FOnlineCount(std::move(OnlineCountByType))
{}

void TContactTreeModel::Clear()
{
    // Back-links are cut before the groups are destroyed, so no contact keeps pointing at a freed
    // group. SetOnline treats a null link as "not in the tree".
    for (const auto& Group : FGroups)
        for (TMeInfo* Contact : Group->Contacts)
            Contact->UserNode = nullptr;
    // Only the groups go here; the contacts are owned by the directory that Build fed.
    FGroups.clear();
}

void TContactTreeModel::CreateGroups()
{
    // The caption starts as Label + "[]" so that RefreshCaptions can recover the label as the text
    // before the first '['.
    const QList<int> Expanded = ExpandedGroupsFor(FLoginUserType);
    for (const TGroupSpec& Spec : GroupsFor(FLoginUserType)) {
        auto Group = std::make_unique<TContactGroup>();
        Group->GroupId = Spec.Id;
        Group->Label = QString::fromUtf16(Spec.Label);
        Group->Caption = Group->Label + QStringLiteral("[]");
        Group->ExpandAfterBuild = Expanded.contains(Spec.Id);
        FGroups.push_back(std::move(Group));
    }
}

void TContactTreeModel::Build(int LoginUserType, const QString& LoginUserId,
                              const QString& UserList, const TAddToDirectory& AddToDirectory)
{
    // A blank list still resets the model and records the login type, but no groups are created,
    // so the tree is left empty.
    Clear();
    FLoginUserType = LoginUserType;
    if (UserList.trimmed().isEmpty())
        return;
    CreateGroups();
    // Each record's raw pointer goes to the tree before ownership moves to the directory. After
    // the move, Contact is null, so these two calls cannot be swapped. The logged-in user is
    // skipped without a case check on the id and never reaches the directory.
    for (auto& Contact : ParseContactList(UserList)) {
        if (Contact->UserId.compare(LoginUserId, Qt::CaseInsensitive) == 0)
            continue;
        AddContact(Contact.get());
        AddToDirectory(std::move(Contact));
    }
    // Captions are counted once, after all contacts are in.
    RefreshCaptions();
}

TContactGroup* TContactTreeModel::FindGroup(int GroupId) const
{
    for (const auto& Group : FGroups)
        if (Group->GroupId == GroupId)
            return Group.get();
    return nullptr;
}

// Super-admin contacts never enter the tree. Online contacts are prepended and offline ones
// appended, so online arrivals end up in reverse order. For example, A(on), B(off), C(on) gives C,
// A, B.
bool TContactTreeModel::AddContact(TMeInfo* Contact)
{
    if (Contact->UserType == UT_SuperAdmin)
        return false;
    TContactGroup* Group = FindGroup(Contact->UserType);
    if (!Group)
        return false;
    if (Contact->IsOnline)
        Group->Contacts.prepend(Contact);
    else
        Group->Contacts.append(Contact);
    Contact->UserNode = Group;
    return true;
}

void TContactTreeModel::SetOnline(TMeInfo* Contact, bool Online)
{
    // The state is recorded even for a contact that has no group; such a contact is not moved. The
    // captions are left for the caller to recount.
    Contact->IsOnline = Online;
    auto* Group = static_cast<TContactGroup*>(Contact->UserNode);
    if (!Group || !Group->Contacts.removeOne(Contact))
        return;
    if (Online)
        Group->Contacts.prepend(Contact);
    else
        Group->Contacts.append(Contact);
}

void TContactTreeModel::RefreshCaptions()
{
    for (const auto& Group : FGroups) {
        // The label is cut at the first '['. For example, "我的客户[2/5]" gives "我的客户", which becomes
        // "我的客户[3/5]" when one more is online.
        const QString Label = Group->Caption.section(QLatin1Char('['), 0, 0);
        // The online figure comes from the callback by group id and is 0 without one; the total is
        // the group's entry count.
        Group->Caption = Label + QStringLiteral("[%1/%2]")
                                     .arg(FOnlineCount ? FOnlineCount(Group->GroupId) : 0)
                                     .arg(Group->Contacts.size());
    }
}

QString TContactTreeModel::ContactCaption(const TMeInfo& Contact) const
{
    if (FLoginUserType == UT_SuperAdmin)
        return QStringLiteral("(%1)%2[%3]").arg(Contact.Deptid, Contact.NickName, Contact.UserId);
    QString Caption = Contact.NickName + QLatin1Char('[') + Contact.UserId + QLatin1Char(']');
    if (FLoginUserType == UT_Customer && Contact.UserType == UT_Advisor &&
        !Contact.PhoneNum.trimmed().isEmpty())
        Caption += QStringLiteral("电话:") + Contact.PhoneNum;
    return Caption;
}

QList<TMeInfo*> TContactTreeModel::Search(const QString& Text) const
{
    QList<TMeInfo*> Found;
    // The match ignores case, because both sides are upper-cased. A blank query finds nothing
    // instead of everything.
    const QString Wanted = Text.trimmed().toUpper();
    if (Wanted.isEmpty())
        return Found;
    for (const auto& Group : FGroups)
        for (TMeInfo* Contact : Group->Contacts)
            if (Contact->NickName.toUpper().contains(Wanted) ||
                Contact->UserId.toUpper().contains(Wanted))
                Found << Contact;
    return Found;
}

int TContactTreeModel::ContactImage(const TMeInfo& Contact)
{
    // Any sex code other than 0 counts as 1, and offline adds 2. For example, sex 1 offline gives
    // 3.
    const int Sex = Contact.Sex == 0 ? 0 : 1;
    return Contact.IsOnline ? Sex : Sex + 2;
}

std::vector<std::unique_ptr<TMeInfo>> ParseContactList(const QString& UserList)
{
    std::vector<std::unique_ptr<TMeInfo>> Result;
    // Text that is not a JSON object, or has no "userlist" array, yields an empty array and
    // therefore no contacts.
    const QJsonDocument Doc = QJsonDocument::fromJson(UserList.toUtf8());
    const QJsonArray Users = Doc.object().value(QStringLiteral("userlist")).toArray();
    for (const QJsonValue& Value : Users) {
        const QJsonObject User = Value.toObject();
        auto Info = std::make_unique<TMeInfo>();
        // Reading through QVariant accepts numbers as well as strings for id-like fields. Missing
        // fields give an empty string, 0 or false.
        Info->Deptid = User.value(QStringLiteral("deptid")).toVariant().toString();
        Info->UserId = User.value(QStringLiteral("userid")).toVariant().toString();
        Info->UserType = User.value(QStringLiteral("usertype")).toVariant().toInt();
        Info->Sex = User.value(QStringLiteral("sex")).toVariant().toInt();
        // Unlike the other fields, nickname is read as a JSON string only, so any other JSON type
        // gives an empty name.
        Info->NickName = User.value(QStringLiteral("nickname")).toString();
        Info->PhoneNum = User.value(QStringLiteral("phonenum")).toVariant().toString();
        Info->IsOnline = User.value(QStringLiteral("isonline")).toVariant().toBool();
        Info->IsGetCms = User.value(QStringLiteral("getcms")).toVariant().toBool();
        Result.push_back(std::move(Info));
    }
    return Result;
}

bool ShouldAnnouncePresence(int LoginUserType, int ContactType, bool Online)
{
    switch (LoginUserType) {
    case UT_Customer:
        // A customer hears only of experts coming online. Service and advisors hear of both
        // directions for the listed types, and every other login type hears nothing.
        return Online && ContactType == UT_Expert;
    case UT_Service:
        return ContactType == UT_Customer || ContactType == UT_Expert || ContactType == UT_Advisor;
    case UT_Advisor:
        return ContactType == UT_Customer;
    default:
        return false;
    }
}

QString PresenceReminderTitle(bool Online)
{
    return Online ? QStringLiteral("上线提醒") : QStringLiteral("下线提醒");
}

QString PresenceReminderHtml(int ContactType, const QString& UserID, const QString& NickName,
                             bool Online)
{
    QString TypeName;
    // The page is a red line "【我的<type name>】" above a blue line "【id】nick", followed by 上线了！ or
    // 下线了！.
    UserTypeToName(ContactType, TypeName);
    return QStringLiteral("<div style=margin-top:10px;margin-bottom:10px;font-size:10pt;"
                          "font-weight:bold;color:#ff0000>【我的") +
           TypeName +
           QStringLiteral("】</div><div style=font-size:10pt;font-weight:bold;color:#0000ff>") +
           QStringLiteral("【%1】%2").arg(UserID, NickName) +
           (Online ? QStringLiteral("上线了！</div>") : QStringLiteral("下线了！</div>"));
}

TContactMenuState ContactMenuState(int LoginUserType, TContactNodeKind Kind, int ContactType)
{
    TContactMenuState S;
    if (Kind == TContactNodeKind::Group) {
        // On a group node only the SMS item can show, and not for experts.
        S.SendSms = LoginUserType != UT_Expert;
    } else if (Kind == TContactNodeKind::Contact) {
        // On a contact node, the four basic items start on; the lines below add to or take away
        // from them.
        S.SendMessage = S.SendSms = S.ViewShared = S.ViewHistory = true;
        if (LoginUserType == UT_Service || LoginUserType == UT_SuperAdmin) {
            S.ForceOffline = S.LoginLog = true;
            // The advisor item applies only to customer contacts.
            S.Advisor = ContactType == UT_Customer;
        }
        if (ContactType == UT_Customer && LoginUserType == UT_Advisor)
            S.LoginLog = true;
        // An expert looking at a customer keeps only the chat history among the basic items.
        if (ContactType == UT_Customer && LoginUserType == UT_Expert)
            S.SendMessage = S.SendSms = S.ViewShared = false;
    }
    // Applied last, so a customer never sees SMS on any node.
    if (LoginUserType == UT_Customer)
        S.SendSms = false;
    return S;
}
