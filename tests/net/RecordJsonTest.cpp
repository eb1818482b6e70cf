#include "core/RecordJson.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordJson, ContactListReadsEveryEntry)
{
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
    EXPECT_TRUE(ReadContactList(QStringLiteral("garbage")).empty());
    EXPECT_TRUE(ReadContactList(QString()).empty());
}

TEST(RecordJson, RoomUserListUsesUsername)
{
    const auto users = ReadRoomUserList(QString::fromUtf8(
        R"({"userlist":[{"userid":"c1","usertype":1,"sex":0,"username":"客"}]})"));
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0].NickName, QStringLiteral("客"));
    EXPECT_EQ(users[0].UserType, 1);
}

TEST(RecordJson, ImageListRoundTrip)
{
    const QStringList names = {QStringLiteral("0cc175b9c0f1b6a831c399e269772661.jpg"),
                               QStringLiteral("a/b.png")};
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
