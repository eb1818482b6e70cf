/*
 * Checks the free helpers used by the file-sharing window, each against a table of inputs and
 * expected results and with no server involved. The helpers cover the icon index from a file name,
 * the download-password comparison, the caption and rights for a list, a keyword search over a
 * JSON file list, and how names from the server are turned into a download address and a suggested
 * save name. Each case's input is printed with its failure so a failing row can be found.
 */
#include "core/RecordJson.h"
#include "core/TMeInfo.h"
#include "core/UserType.h"
#include "ui/files/logic/FileShareRules.h"

#include <gtest/gtest.h>

namespace {

TEST(FileShareRules, IconFollowsTheExtensionIgnoringCase)
{
    // Only the last extension counts, and case is ignored. "archive.tar.gz" gets 10, the same as
    // no extension, while "report.txt.exe" gets 6. A dot in a folder part does not count
    // ("dir.zip/readme", "C:\a.b\c"), but ".txt" alone counts as txt. "XLSL" groups with xls,
    // while "xlsx" gets 10 like pdf.
    const struct
    {
        const char* Name;
        int Icon;
    } Cases[] = {
        {"a.rar", 0},           {"b.ZIP", 0},       {"c.doc", 1},
        {"d.Wps", 1},           {"e.xls", 2},       {"f.XLSL", 2},
        {"g.xlsx", 10},         {"h.XLSX", 10},     {"i.htm", 3},
        {"j.html", 3},          {"k.asp", 3},       {"l.bat", 4},
        {"m.ini", 5},           {"n.inf", 5},       {"o.exe", 6},
        {"p.com", 6},           {"q.txt", 7},       {"r.dll", 8},
        {"s.jpg", 9},           {"t.JPEG", 9},      {"u.bmp", 9},
        {"v.gif", 9},           {"w.png", 9},       {"x.pdf", 10},
        {"noextension", 10},    {"archive.tar.gz", 10}, {"report.txt.exe", 6},
        {"dir.zip/readme", 10}, {"C:\\a.b\\c", 10}, {".txt", 7},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(FileIconIndex(QString::fromUtf8(C.Name)), C.Icon) << C.Name;
}

// The comparison is exact: a trailing or leading blank makes a right password wrong, and only
// a text that is blank altogether counts as nothing typed.
TEST(FileShareRules, DownloadPasswordIsComparedExactly)
{
    // Typed text that is all blank gives Empty, even when the stored password is blank too. Any
    // other difference, including case or padding, gives Wrong.
    const struct
    {
        const char* Typed;
        const char* Pwd;
        TPasswordCheck Result;
    } Cases[] = {
        {"abc123", "abc123", TPasswordCheck::Right},
        {"abc123 ", "abc123", TPasswordCheck::Wrong},
        {" abc123", "abc123", TPasswordCheck::Wrong},
        {"ABC123", "abc123", TPasswordCheck::Wrong},
        {"abc12", "abc123", TPasswordCheck::Wrong},
        {"", "abc123", TPasswordCheck::Empty},
        {"   ", "abc123", TPasswordCheck::Empty},
        {"   ", "   ", TPasswordCheck::Empty},
        {"密码 1", "密码 1", TPasswordCheck::Right},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(CheckDownloadPassword(QString::fromUtf8(C.Typed), QString::fromUtf8(C.Pwd)),
                  C.Result)
            << '"' << C.Typed << "\" against \"" << C.Pwd << '"';
}

TEST(FileShareRules, CaptionAndRightsFollowWhoseListAndTheUserType)
{
    TMeInfo Contact;
    Contact.UserId = QStringLiteral("zhuanjia01");
    Contact.NickName = QStringLiteral("王金山");
    // A contact's caption is "Nick[Id] 的共享文件"; nullptr stands for one's own list.
    EXPECT_EQ(FileShareCaption(&Contact), QStringLiteral("王金山[zhuanjia01] 的共享文件"));
    EXPECT_EQ(FileShareCaption(nullptr), QStringLiteral("我的共享文件"));

    // On a contact's list only UT_Service and UT_SuperAdmin may change files; on one's own list
    // each type listed may. All three flags always move together.
    const struct
    {
        bool ContactList;
        int UserType;
        bool MayChange;
    } Cases[] = {
        {true, UT_Customer, false}, {true, UT_Expert, false},    {true, UT_Advisor, false},
        {true, UT_Service, true},   {true, UT_SuperAdmin, true}, {false, UT_Customer, true},
        {false, UT_Expert, true},   {false, UT_Advisor, true},   {false, UT_Service, true},
    };
    for (const auto& C : Cases) {
        const TFileShareRights R = FileShareRightsFor(C.ContactList, C.UserType);
        EXPECT_EQ(R.Upload, C.MayChange) << C.ContactList << ' ' << C.UserType;
        EXPECT_EQ(R.Edit, C.MayChange) << C.ContactList << ' ' << C.UserType;
        EXPECT_EQ(R.Delete, C.MayChange) << C.ContactList << ' ' << C.UserType;
    }
}

TEST(FileShareRules, SearchFindsNamesContainingTheKeywordInAnyCase)
{
    const QString List = QStringLiteral(
        R"([{"id":1,"filename":"Gold Weekly.PDF"},{"id":2,"filename":"黄金周报.doc"},)"
        R"({"id":3,"filename":"silver.txt"}])");
    const auto Ids = [](const QList<TFileItem>& Files) {
        QList<int> Out;
        for (const TFileItem& F : Files)
            Out << F.ID;
        return Out;
    };
    // The match is by substring, ignores case and trims the keyword (" 黄金 " finds id 2). An empty
    // or unparsable list gives no matches rather than an error.
    EXPECT_EQ(Ids(SearchFileList(List, QStringLiteral("weekly"))), QList<int>{1});
    EXPECT_EQ(Ids(SearchFileList(List, QStringLiteral("  黄金 "))), QList<int>{2});
    EXPECT_EQ(Ids(SearchFileList(List, QStringLiteral("."))), (QList<int>{1, 2, 3}));
    EXPECT_TRUE(SearchFileList(List, QStringLiteral("copper")).isEmpty());
    EXPECT_TRUE(SearchFileList(QString(), QStringLiteral("gold")).isEmpty());
    EXPECT_TRUE(SearchFileList(QStringLiteral("not json"), QStringLiteral("gold")).isEmpty());
}

// Names from the server never pick where a file lands or which address is fetched beyond the
// owner's folder.
TEST(FileShareRules, ServerNamesAreTamedBeforeUse)
{
    const QString Root = QStringLiteral("http://files.example/ShareFiles/");
    const QString Md5 = QStringLiteral("0123456789abcdef0123456789abcdef.zip");
    // A plain stored name passes unchanged, and a space or "#" is percent-encoded. Any name or
    // owner that is empty, is "..", or holds "/" or "\" yields an empty address.
    EXPECT_EQ(MakeShareDownloadUrl(Root, QStringLiteral("kefu01"), Md5), Root + "kefu01/" + Md5);
    EXPECT_EQ(MakeShareDownloadUrl(Root, QStringLiteral("a b"), QStringLiteral("x#y.zip")),
              Root + "a%20b/x%23y.zip");
    for (const char* Bad : {"../secret", "a/b.zip", "..", "", "a\\b"}) {
        EXPECT_TRUE(MakeShareDownloadUrl(Root, QStringLiteral("kefu01"), QString::fromUtf8(Bad))
                        .isEmpty())
            << Bad;
        EXPECT_TRUE(MakeShareDownloadUrl(Root, QString::fromUtf8(Bad), Md5).isEmpty()) << Bad;
    }

    // Only the last part after "/" or "\" is kept and newlines are dropped. "download" is the
    // fallback when nothing usable remains, as for "..", a trailing slash, or blanks.
    const struct
    {
        const char* Server;
        const char* Suggested;
    } Names[] = {
        {"report.pdf", "report.pdf"},
        {"../../.bashrc", ".bashrc"},
        {"/etc/passwd", "passwd"},
        {"C:\\Windows\\win.ini", "win.ini"},
        {"evil\nname.txt", "evilname.txt"},
        {"..", "download"},
        {"dir/", "download"},
        {"  ", "download"},
    };
    for (const auto& N : Names)
        EXPECT_EQ(SuggestedSaveName(QString::fromUtf8(N.Server)), QString::fromUtf8(N.Suggested))
            << N.Server;
}

} // namespace
