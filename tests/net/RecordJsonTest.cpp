/*
 * Tests how server lists become records: ReadContactList yields pointers to contacts,
 * ReadRoomUserList yields room member values, ReadImageList and WriteImageList handle picture
 * names, and ReadFileList and ReadFileInfo read file records. Contacts and members share one
 * conversion per kind of value, non-object elements are skipped, and an optional limit keeps only
 * the first entries.
 */
#include "core/RecordJson.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordJson, ContactListReadsEveryEntry)
{
    // The second entry lacks most keys; its missing getcms reads as false.
    const auto list = ReadContactList(QString::fromUtf8(
        R"({"userlist":[{"userid":"c1","deptid":"d1","usertype":1,"sex":1,"nickname":"客",
        "phonenum":"138","isonline":true,"getcms":true},{"userid":"e1","usertype":2}]})"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->UserId, QStringLiteral("c1"));
    EXPECT_EQ(list[0]->Deptid, QStringLiteral("d1"));
    EXPECT_EQ(list[0]->Sex, 1);
    EXPECT_EQ(list[0]->NickName, QStringLiteral("客"));
    EXPECT_TRUE(list[0]->IsOnline);
    EXPECT_TRUE(list[0]->IsGetCms);
    EXPECT_EQ(list[1]->UserType, 2);
    EXPECT_FALSE(list[1]->IsGetCms);
    // Text that is not JSON, and an empty text, give an empty list.
    EXPECT_TRUE(ReadContactList(QStringLiteral("garbage")).empty());
    EXPECT_TRUE(ReadContactList(QString()).empty());
}

// One rule per kind of value, the same for every list the server sends: what a contact, a
// room member and a picture list make of each spelling.
TEST(RecordJson, ConversionRulesForEveryList)
{
    struct Case
    {
        const char* Entry; // one element of the list, as sent
        QString UserId;
        int UserType;
        int Sex;
        QString Name;
        bool Online;
    };
    // Traced: " 4 " reads as 4 once trimmed, the text "0" as false, the number 1 as true, and the
    // numbers 10086 and 123 as the texts "10086" and "123".
    const Case Cases[] = {
        {R"({"userid":"c1","usertype":1,"sex":0,"nickname":"客","username":"客","isonline":true})",
         "c1", 1, 0, "客", true},
        // numbers where text is expected read as their text
        {R"({"userid":10086,"usertype":2,"sex":1,"nickname":123,"username":123})", "10086", 2, 1,
         "123", false},
        // numbers and flags sent as text read as their values
        {R"({"userid":"e1","usertype":"2","sex":"1","isonline":"true"})", "e1", 2, 1, "", true},
        {R"({"userid":"e2","usertype":" 4 ","isonline":"0"})", "e2", 4, 0, "", false},
        {R"({"userid":"e3","isonline":1})", "e3", 0, 0, "", true},
        // missing and null keys read as zero, false and empty
        {R"({"userid":null,"usertype":null})", "", 0, 0, "", false},
    };
    for (const Case& C : Cases) {
        const QString Entry = QString::fromUtf8(C.Entry);
        // Each entry is wrapped in a userlist and read by both readers, which must agree field by
        // field.
        const QString List = QStringLiteral(R"({"userlist":[%1]})").arg(Entry);
        const auto Contacts = ReadContactList(List);
        const auto Members = ReadRoomUserList(List);
        ASSERT_EQ(Contacts.size(), 1u) << C.Entry;
        ASSERT_EQ(Members.size(), 1) << C.Entry;
        EXPECT_EQ(Contacts[0]->UserId, C.UserId) << C.Entry;
        EXPECT_EQ(Members[0].UserId, C.UserId) << C.Entry;
        EXPECT_EQ(Contacts[0]->UserType, C.UserType) << C.Entry;
        EXPECT_EQ(Members[0].UserType, C.UserType) << C.Entry;
        EXPECT_EQ(Contacts[0]->Sex, C.Sex) << C.Entry;
        EXPECT_EQ(Members[0].Sex, C.Sex) << C.Entry;
        EXPECT_EQ(Contacts[0]->NickName, C.Name) << C.Entry;
        EXPECT_EQ(Members[0].NickName, C.Name) << C.Entry;
        // IsOnline is compared for contacts only.
        EXPECT_EQ(Contacts[0]->IsOnline, C.Online) << C.Entry;
    }

    // Lists are arrays of objects: other shapes give nothing, other elements are skipped.
    const char* NoList[] = {"",
                            "garbage",
                            R"([{"userid":"a"}])",
                            R"({"userlist":{"a":{"userid":"a"}}})",
                            R"({"userlist":"a"})",
                            R"({"userlist":[1,"a",null,[]]})"};
    // A top-level array, a userlist that is an object or a string, and a list without objects all
    // give nothing.
    for (const char* Text : NoList) {
        EXPECT_TRUE(ReadContactList(QString::fromUtf8(Text)).empty()) << Text;
        EXPECT_TRUE(ReadRoomUserList(QString::fromUtf8(Text)).isEmpty()) << Text;
    }
    // The number 7 is skipped and the one object kept, so the size is 1.
    EXPECT_EQ(ReadRoomUserList(QStringLiteral(R"({"userlist":[7,{"userid":"a"}]})")).size(), 1);

    // Picture lists keep the names of stored pictures only: an empty name names none.
    const struct
    {
        const char* ImgData;
        QStringList Names;
    } Pictures[] = {
        {R"({"imagelist":[{"filename":"x.jpg"},{"filename":"y.png"}]})", {"x.jpg", "y.png"}},
        {R"({"imagelist":[{"filename":""},{"filename":"y.png"},{"name":"z.jpg"},5]})", {"y.png"}},
        {R"({"imagelist":[{"filename":12}]})", {"12"}},
        {R"({"imagelist":[]})", {}},
        {"", {}},
        {"not json", {}},
        {R"([{"filename":"x.jpg"}])", {}},
        {R"({"imagelist":"x.jpg"})", {}},
        {R"({"imagelist":{"a":{"filename":"x.jpg"}}})", {}},
    };
    // Traced for the second case: the empty filename, the entry with only "name" and the number 5
    // are dropped, leaving "y.png"; a numeric filename reads as its text "12".
    for (const auto& P : Pictures)
        EXPECT_EQ(ReadImageList(QString::fromUtf8(P.ImgData)), P.Names) << P.ImgData;
}

TEST(RecordJson, ListsAreCutAtTheirLimit)
{
    QStringList Entries;
    for (int I = 0; I < 5; ++I)
        Entries << QStringLiteral(R"({"userid":"u%1"})").arg(I);
    // The list opens with a non-object 1 that is skipped without counting toward the limit, so a
    // limit of 3 keeps u0, u1 and u2.
    const QString List = QStringLiteral(R"({"userlist":[1,%1]})").arg(Entries.join(u','));
    const auto Contacts = ReadContactList(List, 3);
    ASSERT_EQ(Contacts.size(), 3u);
    EXPECT_EQ(Contacts[2]->UserId, QStringLiteral("u2")) << "the first entries are kept";
    EXPECT_EQ(ReadRoomUserList(List, 3).size(), 3);
    EXPECT_EQ(ReadRoomUserList(List, 5).size(), 5) << "a list at its limit is whole";
    EXPECT_EQ(ReadContactList(List).size(), 5u);
}

TEST(RecordJson, ImageListRoundTrip)
{
    const QStringList names = {QStringLiteral("0cc175b9c0f1b6a831c399e269772661.jpg"),
                               QStringLiteral("a/b.png")};
    // The "/" in "a/b.png" is written as "\/", and reading gives back both names unchanged.
    const QString text = WriteImageList(names);
    EXPECT_EQ(text,
              QStringLiteral("{\"imagelist\":[{\"filename\":\"0cc175b9c0f1b6a831c399e269772661"
                             ".jpg\"},{\"filename\":\"a\\/b.png\"}]}"));
    EXPECT_EQ(ReadImageList(text), names);
    EXPECT_EQ(WriteImageList({}), QStringLiteral("{\"imagelist\":[]}"));
    EXPECT_TRUE(ReadImageList(QString()).isEmpty());
}

TEST(RecordJson, FileListAndFileInfo)
{
    // File lists are a top-level array, so "{}" gives none; the size 6442450944 does not fit in 32
    // bits and must read as a 64-bit value.
    const auto files = ReadFileList(QString::fromUtf8(
        R"([{"id":3,"userid":"u1","filename":"报告.pdf","filesize":6442450944,
        "savename":"x.pdf","date":"2026-01-01 10:00:00","pwd":"p","mark":"m","isok":true}])"));
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].ID, 3);
    EXPECT_EQ(files[0].FileName, QStringLiteral("报告.pdf"));
    EXPECT_EQ(files[0].FileSize, Q_INT64_C(6442450944));
    EXPECT_TRUE(files[0].IsOk);
    EXPECT_EQ(files[0].Pwd, QStringLiteral("p"));
    EXPECT_TRUE(ReadFileList(QStringLiteral("{}")).isEmpty());

    const TFileItem info =
        ReadFileInfo(QStringLiteral(R"({"fileid":3,"filename":"n.txt","pwd":"","mark":"m"})"));
    EXPECT_EQ(info.ID, 3);
    EXPECT_EQ(info.FileName, QStringLiteral("n.txt"));
    EXPECT_EQ(info.Mark, QStringLiteral("m"));
}

} // namespace
