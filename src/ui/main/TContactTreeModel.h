#pragma once

#include "core/TMeInfo.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// A group of the contact tree: the contacts of one user type, online ones first.
struct TContactGroup
{
    int GroupId = 0; // the user type of its contacts
    QString Label;
    QString Caption; // label + "[online/total]", recounted by RefreshCaptions
    bool ExpandAfterBuild = false;
    QList<TMeInfo*> Contacts;
};

// The contact tree without its widget. Which groups exist follows the logged-in user's type;
// contacts are the records of the service client's contact directory, which owns them, so the
// model keeps plain pointers that stay valid until the directory is cleared, which the next
// Build does first.
class TContactTreeModel
{
public:
    using TAddToDirectory = std::function<void(std::unique_ptr<TMeInfo>)>;
    using TOnlineCount = std::function<int(int UserType)>;

    explicit TContactTreeModel(TOnlineCount OnlineCountByType);

    // Rebuilds from the contact list JSON. Every parsed contact but the logged-in user goes to
    // AddToDirectory, whether or not the tree has a group for it.
    void Build(int LoginUserType, const QString& LoginUserId, const QString& UserList,
               const TAddToDirectory& AddToDirectory);
    void Clear();

    // Adds the contact's entry to the group of its type; false when there is none. Captions are
    // not recounted.
    bool AddContact(TMeInfo* Contact);
    // Records the new state and moves the contact to the front (online) or end of its group.
    void SetOnline(TMeInfo* Contact, bool Online);
    void RefreshCaptions();

    const std::vector<std::unique_ptr<TContactGroup>>& Groups() const { return FGroups; }
    TContactGroup* FindGroup(int GroupId) const;
    QString ContactCaption(const TMeInfo& Contact) const;
    // Contacts whose nickname or id contains Text (upper-cased), in tree order.
    QList<TMeInfo*> Search(const QString& Text) const;

    int LoginUserType() const { return FLoginUserType; }

    // 0/1 online by sex code, 2/3 offline; 4 is the group picture.
    static int ContactImage(const TMeInfo& Contact);
    static const int GroupImage = 4;

private:
    void CreateGroups();

    TOnlineCount FOnlineCount;
    int FLoginUserType = 0;
    std::vector<std::unique_ptr<TContactGroup>> FGroups;
};

// Parses the contact list text ({"userlist": [...]}); an unreadable text yields no contacts.
std::vector<std::unique_ptr<TMeInfo>> ParseContactList(const QString& UserList);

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
