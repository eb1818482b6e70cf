#pragma once

#include "core/RecordJson.h"
#include "core/TMeInfo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TFriendList;

// A group of the contact tree: the contacts of one user type, online ones first.
struct TContactGroup
{
    int GroupId = 0; // the user type of its contacts
    QString Label;
    QString Caption; // label + "[online/total]", recounted by RefreshCaptions
    bool ExpandAfterBuild = false;
    QStringList Contacts; // UserIdKey of each contact, in tree order
};

// Where a contact's entry stands: a group and the position in it, or nowhere.
struct TContactPlace
{
    int GroupId = -1;
    int Index = -1;
    bool IsValid() const { return Index >= 0; }
};

// What one change did to the tree, for a view to follow in place: the entry left From (if it
// stood anywhere) and now stands at To (if anywhere). Positions are taken in that order.
struct TContactMove
{
    TContactPlace From;
    TContactPlace To;
};

// The contact tree without its widget. Which groups exist follows the logged-in user's type.
// The contacts themselves are the records of the service client's contact directory; the
// tree keeps only their user IDs and looks each record up when it needs it, so rebuilding the
// directory can never leave the tree pointing at a freed record.
class TContactTreeModel
{
public:
    explicit TContactTreeModel(TFriendList& Directory);

    // Empties the tree and then the directory, and fills both again from the contact list
    // JSON: every contact but the logged-in user goes into the directory, whether or not the
    // tree has a group for it. A list longer than MaxContacts is cut.
    void Build(int LoginUserType, const QString& LoginUserId, const QString& UserList,
               int MaxContacts = DefaultMaxListEntries);
    // Empties the tree only.
    void Clear();

    // Places the directory's contact with this ID in the group of its type, online first; a
    // contact placed before leaves its old place. Captions are not recounted.
    TContactMove AddContact(const QString& UserID);
    // Records the new state and moves the contact to the front (online) or end of its group.
    // Nothing changes for an ID the directory does not hold.
    TContactMove SetOnline(const QString& UserID, bool Online);
    void RefreshCaptions();

    const std::vector<std::unique_ptr<TContactGroup>>& Groups() const { return FGroups; }
    TContactGroup* FindGroup(int GroupId) const;
    // The directory's record, valid until the directory changes; copy what you keep.
    const TMeInfo* Find(const QString& UserID) const;
    QString ContactCaption(const TMeInfo& Contact) const;
    // User IDs of the contacts whose nickname or id contains Text (upper-cased), in tree order.
    QStringList Search(const QString& Text) const;

    int LoginUserType() const { return FLoginUserType; }

    // 0/1 online by sex code, 2/3 offline; 4 is the group picture.
    static int ContactImage(const TMeInfo& Contact);
    static const int GroupImage = 4;

private:
    void CreateGroups();
    TContactPlace Unplace(const QString& Key);
    TContactPlace Place(const QString& Key, int GroupId, bool Online);

    TFriendList& FDirectory;
    int FLoginUserType = 0;
    std::vector<std::unique_ptr<TContactGroup>> FGroups;
    QHash<QString, int> FGroupOf; // UserIdKey → group id, for contacts with an entry
};

// Whether a presence change of a contact of ContactType is announced to the logged-in user.
bool ShouldAnnouncePresence(int LoginUserType, int ContactType, bool Online);
QString PresenceReminderTitle(bool Online);
QString PresenceReminderHtml(int ContactType, const QString& UserID, const QString& NickName,
                             bool Online);

// Which context-menu items of the contact tree show, for what is selected.
enum class TContactNodeKind
{
    None,
    Group,
    Contact
};
struct TContactMenuState
{
    bool SendMessage = false;  // "发送即时消息"
    bool SendSms = false;      // "发送手机短信"
    bool ViewShared = false;   // "查看共享文件"
    bool ForceOffline = false; // "强制对方下线"
    bool ViewHistory = false;  // "查看聊天记录"
    bool LoginLog = false;     // "查看上线记录"
    bool Advisor = false;      // "所属财富顾问"
};
TContactMenuState ContactMenuState(int LoginUserType, TContactNodeKind Kind, int ContactType);
