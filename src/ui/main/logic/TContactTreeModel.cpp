/*
 * Keeps the contact tree as groups of user-ID keys laid over the records of a TFriendList, and
 * holds the rules for presence reminders and the contact menu. Build empties the tree and then the
 * directory, makes the groups that the login user type allows, and adds every contact except the
 * login user to the directory before placing it. AddContact and SetOnline then move single entries
 * and report each move as a From and a To position. FGroupOf maps each placed key to its group id,
 * so Unplace finds the old entry directly. Captions are recounted only in RefreshCaptions, so
 * callers run it after their moves.
 */
#include "ui/main/logic/TContactTreeModel.h"

#include "core/UserIdKey.h"
#include "core/UserType.h"
#include "net/TFriendList.h"

namespace {

// A group's id and its fixed label; GroupsFor lists these in display order.
struct TGroupSpec
{
    int Id;
    const char16_t* Label;
};

// The groups for each login user type, in tree order. Any other type gets no groups, so Build
// still fills the directory but the tree stays empty. Ids equal user types, because Place puts a
// contact into the group whose id equals its UserType.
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

// The groups that open after a build. An id that GroupsFor does not make for that type simply
// matches nothing.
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

// The directory is held by reference, so it must outlive the model.
TContactTreeModel::TContactTreeModel(TFriendList& Directory) : FDirectory(Directory) {}

// Only the tree's bookkeeping is dropped; the directory's records stay.
void TContactTreeModel::Clear()
{
    FGroups.clear();
    FGroupOf.clear();
}

// Expects FGroups to be empty, which Build ensures by clearing first. A second call would add
// duplicate groups, and FindGroup would only ever return the first of each id.
void TContactTreeModel::CreateGroups()
{
    const QList<int> Expanded = ExpandedGroupsFor(FLoginUserType);
    for (const TGroupSpec& Spec : GroupsFor(FLoginUserType)) {
        auto Group = std::make_unique<TContactGroup>();
        Group->GroupId = Spec.Id;
        Group->Label = QString::fromUtf16(Spec.Label);
        // The empty brackets are a placeholder. RefreshCaptions cuts the caption at its first '['
        // to get the label back, so a label containing '[' would be cut there as well.
        Group->Caption = Group->Label + QStringLiteral("[]");
        Group->ExpandAfterBuild = Expanded.contains(Spec.Id);
        FGroups.push_back(std::move(Group));
    }
}

void TContactTreeModel::Build(int LoginUserType, const QString& LoginUserId,
                              const QString& UserList, int MaxContacts)
{
    // The tree goes first: it must never outlive the records it names.
    Clear();
    FDirectory.Clear();
    // The type is set before the blank-list return, so ContactCaption and the menu rules follow
    // the new login even when the tree stays empty.
    FLoginUserType = LoginUserType;
    // A blank list leaves the tree and the directory empty, with no groups and no captions.
    if (UserList.trimmed().isEmpty())
        return;
    CreateGroups();
    const QString LoginKey = UserIdKey(LoginUserId);
    for (auto& Contact : ReadContactList(UserList, MaxContacts)) {
        const QString Key = UserIdKey(Contact->UserId);
        // Both sides go through UserIdKey, so the login user is skipped even when the list writes
        // its id in any form that UserIdKey maps to the same key.
        if (Key == LoginKey)
            continue;
        // The record goes into the directory before AddContact looks it up. A contact whose type
        // has no group stays in the directory with no tree entry.
        FDirectory.Add(std::move(Contact));
        // AddContact receives the key and looks the record up with it, as Search does with the
        // keys it stores.
        AddContact(Key);
    }
    // Recounts once, after every contact is placed, because AddContact does not recount.
    RefreshCaptions();
}

// A linear search; the first group with the id wins.
TContactGroup* TContactTreeModel::FindGroup(int GroupId) const
{
    for (const auto& Group : FGroups)
        if (Group->GroupId == GroupId)
            return Group.get();
    return nullptr;
}

const TMeInfo* TContactTreeModel::Find(const QString& UserID) const
{
    return FDirectory.FindByID(UserID);
}

// Removes the key's entry and returns where it stood, so a view can delete that row. The map entry
// is erased even when its group or key is no longer found; in that case an invalid place is
// returned. Example: with Contacts {a,b,c}, unplacing b returns index 1 and leaves {a,c}.
TContactPlace TContactTreeModel::Unplace(const QString& Key)
{
    const auto It = FGroupOf.constFind(Key);
    if (It == FGroupOf.constEnd())
        return {};
    TContactGroup* Group = FindGroup(*It);
    FGroupOf.erase(It);
    const int Index = Group ? int(Group->Contacts.indexOf(Key)) : -1;
    if (Index < 0)
        return {};
    Group->Contacts.removeAt(Index);
    return {Group->GroupId, Index};
}

// A contact whose type is UT_SuperAdmin, or whose type has no group, gets neither an entry nor a
// map record, and the place returned is invalid.
TContactPlace TContactTreeModel::Place(const QString& Key, int GroupId, bool Online)
{
    TContactGroup* Group = GroupId == UT_SuperAdmin ? nullptr : FindGroup(GroupId);
    if (!Group)
        return {};
    FGroupOf.insert(Key, GroupId);
    // Online contacts go to the front and offline ones to the end. Example: for group {x,y}, an
    // offline z lands at index 2.
    if (Online) {
        Group->Contacts.prepend(Key);
        return {GroupId, 0};
    }
    Group->Contacts.append(Key);
    return {GroupId, int(Group->Contacts.size()) - 1};
}

TContactMove TContactTreeModel::AddContact(const QString& UserID)
{
    const TMeInfo* Contact = FDirectory.FindByID(UserID);
    if (!Contact)
        return {};
    const QString Key = UserIdKey(UserID);
    TContactMove Move;
    // Unplacing first means a contact that is added twice keeps a single entry. For a first add,
    // From is invalid.
    Move.From = Unplace(Key);
    Move.To = Place(Key, Contact->UserType, Contact->IsOnline);
    return Move;
}

TContactMove TContactTreeModel::SetOnline(const QString& UserID, bool Online)
{
    TMeInfo* Contact = FDirectory.FindByID(UserID);
    if (!Contact)
        return {};
    // The flag is written to the record even when the contact has no tree entry. Then nothing
    // moves, and both places come back invalid.
    Contact->IsOnline = Online;
    const QString Key = UserIdKey(UserID);
    TContactMove Move;
    Move.From = Unplace(Key);
    if (Move.From.IsValid())
        Move.To = Place(Key, Move.From.GroupId, Online);
    return Move;
}

// The online count comes from the directory by user type and the total from the group's entries.
// Example: label L, with 2 online of that type and 5 entries, becomes L[2/5].
void TContactTreeModel::RefreshCaptions()
{
    for (const auto& Group : FGroups) {
        const QString Label = Group->Caption.section(QLatin1Char('['), 0, 0);
        Group->Caption = Label + QStringLiteral("[%1/%2]")
                                     .arg(FDirectory.OnlineCountByType(Group->GroupId))
                                     .arg(Group->Contacts.size());
    }
}

// A super admin sees (dept)nick[id]. Everyone else sees nick[id], and a customer also sees an
// advisor's phone number after it when one is set.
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

// Blank text finds nothing. Matching ignores case because both sides are upper-cased. Only
// contacts with a tree entry are searched, in group order and then entry order, and the record's
// own UserId is returned rather than the key.
QStringList TContactTreeModel::Search(const QString& Text) const
{
    QStringList Found;
    const QString Wanted = Text.trimmed().toUpper();
    if (Wanted.isEmpty())
        return Found;
    for (const auto& Group : FGroups)
        for (const QString& Key : Group->Contacts) {
            const TMeInfo* Contact = FDirectory.FindByID(Key);
            if (Contact && (Contact->NickName.toUpper().contains(Wanted) ||
                            Contact->UserId.toUpper().contains(Wanted)))
                Found << Contact->UserId;
        }
    return Found;
}

int TContactTreeModel::ContactImage(const TMeInfo& Contact)
{
    // Sex code 0 maps to 0 and any other code to 1; offline adds 2. Example: sex 2 and offline
    // gives 3.
    const int Sex = Contact.Sex == 0 ? 0 : 1;
    return Contact.IsOnline ? Sex : Sex + 2;
}

// A customer hears only of experts coming online. A service user hears of customers, experts and
// advisors going either way. An advisor hears of customers going either way. Every other login
// type hears of nothing.
bool ShouldAnnouncePresence(int LoginUserType, int ContactType, bool Online)
{
    switch (LoginUserType) {
    case UT_Customer:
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

// The user id and nickname are HTML-escaped before they go into the markup; the type name from
// UserTypeToName is inserted as it is.
QString PresenceReminderHtml(int ContactType, const QString& UserID, const QString& NickName,
                             bool Online)
{
    QString TypeName;
    UserTypeToName(ContactType, TypeName);
    return QStringLiteral("<div style=margin-top:10px;margin-bottom:10px;font-size:10pt;"
                          "font-weight:bold;color:#ff0000>【我的") +
           TypeName +
           QStringLiteral("】</div><div style=font-size:10pt;font-weight:bold;color:#0000ff>") +
           QStringLiteral("【%1】%2").arg(UserID.toHtmlEscaped(), NickName.toHtmlEscaped()) +
           (Online ? QStringLiteral("上线了！</div>") : QStringLiteral("下线了！</div>"));
}

// A None node offers nothing except what the final customer rule clears. A Group node offers SMS
// to everyone except experts. A Contact node starts with message, SMS, shared files and history
// on. Service users and super admins also get force-offline and the login log, plus the advisor
// item for customers. Advisors get the login log for customers, and experts lose message, SMS and
// shared files for customers.
TContactMenuState ContactMenuState(int LoginUserType, TContactNodeKind Kind, int ContactType)
{
    TContactMenuState S;
    if (Kind == TContactNodeKind::Group) {
        S.SendSms = LoginUserType != UT_Expert;
    } else if (Kind == TContactNodeKind::Contact) {
        S.SendMessage = S.SendSms = S.ViewShared = S.ViewHistory = true;
        if (LoginUserType == UT_Service || LoginUserType == UT_SuperAdmin) {
            S.ForceOffline = S.LoginLog = true;
            S.Advisor = ContactType == UT_Customer;
        }
        if (ContactType == UT_Customer && LoginUserType == UT_Advisor)
            S.LoginLog = true;
        if (ContactType == UT_Customer && LoginUserType == UT_Expert)
            S.SendMessage = S.SendSms = S.ViewShared = false;
    }
    // Applied last, so a customer login never offers SMS, whatever is selected.
    if (LoginUserType == UT_Customer)
        S.SendSms = false;
    return S;
}
