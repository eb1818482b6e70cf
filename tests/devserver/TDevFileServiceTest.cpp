/*
 * Tests the dev server's shared-file list over the wire: registering, confirming, listing, editing
 * and deleting entries, and the checks on each step. Share runs the two-step exchange of
 * registering and then confirming a file; entries left unconfirmed are listed only to their owner.
 * Tests check both the replies and the list the server stores, read through Server->Files().
 */
#include "DevServerFixture.h"

#include "core/RecordJson.h"
#include "devserver/TDevFileService.h"
#include "net/ProtocolNumbers.h"

namespace quillon::test {
namespace {

// A save name of 32 hex digits plus an extension, the shape the server accepts; other shapes are
// refused below.
const QString Md5Name = QStringLiteral("0123456789abcdef0123456789abcdef.pdf");

class TDevFileServiceTest : public DevServerFixture
{
protected:
    static QString AddRequest(const QString& FileName, const QString& SaveName,
                              const QString& Pwd = {}, const QString& Mark = {},
                              const QString& UserId = QStringLiteral("kefu01"))
    {
        // The fixed filesize, isok false and old date let tests see which fields the server keeps
        // and which it sets itself.
        return WireClient::Obj({{"userid", UserId},
                                {"filename", FileName},
                                {"filesize", 1234},
                                {"savename", SaveName},
                                {"pwd", Pwd},
                                {"mark", Mark},
                                {"isok", false},
                                {"date", "2001-01-01 00:00:00"}});
    }

    // Registers and confirms a file in the sender's list; its id, 0 when refused.
    static int Share(WireClient& Owner, const QString& FileName, const QString& Pwd = {})
    {
        Owner.Send(PN_AddFileShare, AddRequest(FileName, Md5Name, Pwd, QStringLiteral("备注")));
        const auto Added = Owner.WaitFor(PN_AddFileShare);
        if (!Added || !Added->Bool(u"ok"))
            return 0;
        const int ID = Added->Int(u"fileid");
        // A userid of x is still accepted, so this field does not decide who may confirm.
        Owner.Send(PN_FileUpEnd, WireClient::Obj({{"userid", "x"}, {"fileid", ID}}));
        const auto Ended = Owner.WaitFor(PN_FileUpEnd);
        // Returns ID only when the confirmation echoes it; a missing or mismatched reply gives 0.
        return Ended && Ended->Int(u"fileid") == ID ? ID : 0;
    }

    static QList<TFileItem> List(WireClient& Viewer, const QString& Owner)
    {
        Viewer.Send(PN_ShareFileList, WireClient::Obj({{"userid", Owner}}));
        const auto Reply = Viewer.WaitFor(PN_ShareFileList);
        EXPECT_TRUE(Reply && Reply->Bool(u"ok"));
        // filelist is a nested string decoded by ReadFileList; no reply gives an empty list.
        return Reply ? ReadFileList(Reply->Str(u"filelist")) : QList<TFileItem>{};
    }
};

TEST_F(TDevFileServiceTest, ConfirmedFilesAreListedToEveryViewerUnconfirmedOnlyToTheOwner)
{
    WireClient& Owner = Connect("kefu01");
    WireClient& Customer = Connect("kehu01");
    const int Shared = Share(Owner, QStringLiteral("周报.pdf"), QStringLiteral("pw 1"));
    ASSERT_NE(Shared, 0);
    // Registered but never confirmed: its bytes may not be on the file server.
    Owner.Send(PN_AddFileShare, AddRequest(QStringLiteral("半成品.zip"), Md5Name));
    ASSERT_TRUE(Owner.WaitFor(PN_AddFileShare));

    // Asked with the owner's id in upper case, the customer sees only the one confirmed file.
    const QList<TFileItem> Seen = List(Customer, QStringLiteral("KEFU01"));
    ASSERT_EQ(Seen.size(), 1);
    EXPECT_EQ(Seen[0].ID, Shared);
    EXPECT_EQ(Seen[0].UserId, QStringLiteral("kefu01"));
    EXPECT_EQ(Seen[0].FileName, QStringLiteral("周报.pdf"));
    EXPECT_EQ(Seen[0].FileSize, 1234);
    EXPECT_EQ(Seen[0].SaveName, Md5Name);
    EXPECT_EQ(Seen[0].Mark, QStringLiteral("备注"));
    // IsOk is true because Share confirmed the entry, though the request said false.
    EXPECT_TRUE(Seen[0].IsOk);
    EXPECT_NE(Seen[0].Date, QStringLiteral("2001-01-01 00:00:00")) << "the server's clock";
    // The client compares a typed password with the list entry, so every viewer receives it.
    EXPECT_EQ(Seen[0].Pwd, QStringLiteral("pw 1"));

    // The owner also sees the unconfirmed entry.
    EXPECT_EQ(List(Owner, QStringLiteral("kefu01")).size(), 2);
    // Nobody of that name: refused, so the client says the list could not be had.
    Owner.Send(PN_ShareFileList, WireClient::Obj({{"userid", "nobody"}}));
    const auto Refused = Owner.WaitFor(PN_ShareFileList);
    ASSERT_TRUE(Refused);
    EXPECT_FALSE(Refused->Bool(u"ok"));
}

TEST_F(TDevFileServiceTest, FilesJoinTheSendersListWhateverTheRequestSays)
{
    WireClient& Customer = Connect("kehu01");
    // The request claims kefu01 as the owner, but the file goes to the sender, kehu01.
    Customer.Send(PN_AddFileShare,
                  AddRequest(QStringLiteral("a.txt"), Md5Name, {}, {}, QStringLiteral("kefu01")));
    ASSERT_TRUE(Customer.WaitFor(PN_AddFileShare));
    EXPECT_TRUE(Server->Files().FilesOf(QStringLiteral("kefu01")).isEmpty());
    EXPECT_EQ(Server->Files().FilesOf(QStringLiteral("kehu01")).size(), 1);
}

TEST_F(TDevFileServiceTest, BadNamesAndRemarksAreRefused)
{
    WireClient& Owner = Connect("kefu01");
    // Each case changes one field of an otherwise valid request, the remark being one character
    // past MaxMarkLength; every case must be refused and leave the list empty.
    const struct
    {
        const char* Label;
        QString FileName;
        QString SaveName;
        QString Mark;
    } Cases[] = {
        {"save name climbing out", "a.txt", "../../etc/passwd", {}},
        {"save name that is no digest", "a.txt", "report.txt", {}},
        {"save name with a folder", "a.txt", "0123456789abcdef0123456789abcdef/x", {}},
        {"file name with a folder", "../a.txt", Md5Name, {}},
        {"file name with a control character", QStringLiteral("a\nb.txt"), Md5Name, {}},
        {"empty file name", "", Md5Name, {}},
        {"remark too long", "a.txt", Md5Name, QString(TDevFileService::MaxMarkLength + 1, 'm')},
    };
    for (const auto& C : Cases) {
        Owner.Send(PN_AddFileShare, AddRequest(C.FileName, C.SaveName, {}, C.Mark));
        const auto Reply = Owner.WaitFor(PN_AddFileShare);
        ASSERT_TRUE(Reply) << C.Label;
        EXPECT_FALSE(Reply->Bool(u"ok")) << C.Label;
    }
    EXPECT_TRUE(Server->Files().FilesOf(QStringLiteral("kefu01")).isEmpty());
}

// Only the owner and customer service or administrators change an entry; a refused change
// leaves it as it was.
TEST_F(TDevFileServiceTest, OnlyTheOwnerAndStaffChangeOrDeleteAnEntry)
{
    const struct
    {
        const char* User;
        bool Allowed;
    } Cases[] = {
        {"kefu01", true},      // the owner
        {"kefu02", true},      // customer service
        {"admin", true},       // administrator
        {"kehu01", false},     // a customer
        {"zhuanjia01", false}, // an expert
        {"guwen01", false},    // a wealth advisor
    };
    WireClient& Owner = Connect("kefu01");
    for (const auto& C : Cases) {
        // A fresh entry per case; refused cases keep theirs, so the list grows.
        const int ID = Share(Owner, QStringLiteral("原名.doc"), QStringLiteral("old"));
        ASSERT_NE(ID, 0);
        // The owner's existing connection is reused, because a second login as kefu01 would be
        // refused while it is online.
        WireClient& Other = QLatin1String(C.User) == QLatin1String("kefu01") ? Owner : Connect(C.User);

        Other.Send(PN_EditFileShare, WireClient::Obj({{"userid", C.User},
                                                      {"fileid", ID},
                                                      {"filename", "新名.doc"},
                                                      {"pwd", ""},
                                                      {"mark", "改过"}}));
        const auto Edited = Other.WaitFor(PN_EditFileShare);
        ASSERT_TRUE(Edited) << C.User;
        EXPECT_EQ(Edited->Bool(u"ok"), C.Allowed) << C.User;
        // The reply carries the entry's info whether or not the edit was allowed, and its id must
        // match.
        const TFileItem Info = ReadFileInfo(Edited->Str(u"fileinfo"));
        EXPECT_EQ(Info.ID, ID) << C.User;
        if (C.Allowed) {
            EXPECT_EQ(Info.FileName, QStringLiteral("新名.doc")) << C.User;
            EXPECT_EQ(Info.Mark, QStringLiteral("改过")) << C.User;
        } else {
            EXPECT_TRUE(Info.Pwd.isEmpty()) << "a refused asker learns nothing: " << C.User;
        }
        // last() is this case's entry, the newest one after any kept by earlier refused cases.
        const TDevSharedFile Stored = Server->Files().FilesOf(QStringLiteral("kefu01")).last();
        EXPECT_EQ(Stored.FileName, C.Allowed ? QStringLiteral("新名.doc") : QStringLiteral("原名.doc"))
            << C.User;
        // An allowed edit stores the empty password it sent; a refused one keeps old.
        EXPECT_EQ(Stored.Pwd, C.Allowed ? QString() : QStringLiteral("old")) << C.User;

        Other.Send(PN_DelFileShare,
                   WireClient::Obj({{"userid", C.User}, {"fileid", ID}, {"savename", Md5Name}}));
        const auto Deleted = Other.WaitFor(PN_DelFileShare);
        ASSERT_TRUE(Deleted) << C.User;
        EXPECT_EQ(Deleted->Bool(u"ok"), C.Allowed) << C.User;
        EXPECT_EQ(Deleted->Int(u"fileid"), ID) << C.User;
        const QList<TDevSharedFile> Left = Server->Files().FilesOf(QStringLiteral("kefu01"));
        // The newest entry is still this ID exactly when the delete was refused.
        EXPECT_EQ(!Left.isEmpty() && Left.last().ID == ID, !C.Allowed) << C.User;
    }
}

TEST_F(TDevFileServiceTest, ConfirmationAndDeletionMustNameTheRightFile)
{
    WireClient& Owner = Connect("kefu01");
    WireClient& Stranger = Connect("kehu01");
    Owner.Send(PN_AddFileShare, AddRequest(QStringLiteral("a.txt"), Md5Name));
    const auto Added = Owner.WaitFor(PN_AddFileShare);
    ASSERT_TRUE(Added);
    const int ID = Added->Int(u"fileid");

    // The stranger's confirmation gets no reply and leaves the entry unconfirmed.
    Stranger.Send(PN_FileUpEnd, WireClient::Obj({{"fileid", ID}}));
    EXPECT_FALSE(Stranger.Hears(PN_FileUpEnd));
    EXPECT_FALSE(Server->Files().FilesOf(QStringLiteral("kefu01")).first().IsOk);

    // Deleting needs the save name that was registered; a different digest is refused and the
    // entry stays.
    Owner.Send(PN_DelFileShare,
               WireClient::Obj({{"fileid", ID}, {"savename", "ffffffffffffffffffffffffffffffff.txt"}}));
    const auto Deleted = Owner.WaitFor(PN_DelFileShare);
    ASSERT_TRUE(Deleted);
    EXPECT_FALSE(Deleted->Bool(u"ok"));
    EXPECT_EQ(Server->Files().FilesOf(QStringLiteral("kefu01")).size(), 1);
}

} // namespace
} // namespace quillon::test
