/*
 * Tests TDevData's loading and the contact rules it derives, using the shipped sample file and
 * small inline JSON documents. Sample and ContactIds are helpers shared by the tests.
 */
#include "devserver/TDevData.h"

#include "core/DateTimeValue.h"

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

TDevData Sample()
{
    QString Error;
    auto Data = TDevData::LoadFromFile(
        QStringLiteral(QUILLON_TEST_SOURCE_DIR "/devserver/sample-data.json"), Error);
    // EXPECT rather than ASSERT because this helper returns a value; on failure an empty TDevData
    // is returned, so the calling test fails on its own checks.
    EXPECT_TRUE(Data) << Error.toStdString();
    return Data ? std::move(*Data) : TDevData();
}

QStringList ContactIds(const TDevData& Data, const QString& UserId)
{
    QStringList Ids;
    // FindAccount is dereferenced unchecked, so UserId must exist in Data.
    for (const TDevAccount* A : Data.ContactsOf(*Data.FindAccount(UserId)))
        Ids << A->UserId;
    return Ids;
}

TEST(TDevDataTest, SampleHoldsEveryUserTypeAndARunningCourse)
{
    const TDevData Data = Sample();
    QList<int> Types;
    for (const TDevAccount& A : Data.Accounts())
        if (!Types.contains(A.UserType))
            Types << A.UserType;
    // Types are collected in account order, so they are sorted before comparing.
    std::sort(Types.begin(), Types.end());
    EXPECT_EQ(Types, QList<int>({1, 2, 3, 4, 99}));

    const TDevRoom* Room = Data.Rooms().isEmpty() ? nullptr : &Data.Rooms().first();
    ASSERT_TRUE(Room);
    // The first room's course must span the local clock: already begun and not yet ended.
    const qint64 Now = LocalClockSeconds();
    EXPECT_LE(Room->SVBeginTime, Now);
    EXPECT_GT(Room->SVEndTime, Now);
}

TEST(TDevDataTest, ContactsFollowTheUserTypeUnlessListedExplicitly)
{
    const TDevData Data = Sample();
    EXPECT_EQ(ContactIds(Data, "kehu01"), QStringList({"kefu01", "kefu02", "guwen01"}));
    EXPECT_EQ(ContactIds(Data, "guwen01"),
              QStringList(
                  {"kefu01", "kefu02", "zhuanjia01", "zhuanjia02", "kehu01", "kehu02", "kehu03"}));
    EXPECT_FALSE(ContactIds(Data, "kefu01").contains("admin"));
    // admin lists every other account: one fewer than the total.
    EXPECT_EQ(ContactIds(Data, "admin").size(), Data.Accounts().size() - 1);

    QString Error;
    const auto Listed = TDevData::LoadFromJson(R"({"accounts":[
        {"userid":"a","usertype":1,"contacts":["B","nobody"]},
        {"userid":"b","usertype":1}]})",
                                               Error);
    ASSERT_TRUE(Listed) << Error.toStdString();
    // Listed contacts replace the type rule: B matches b without regard to case, and the unknown
    // id is dropped.
    EXPECT_EQ(ContactIds(*Listed, "a"), QStringList({"b"}));
}

TEST(TDevDataTest, BrokenFilesAreRefusedWithAReason)
{
    const std::pair<const char*, const char*> Cases[] = {
        {"[1,2]", "not a JSON object"},
        {R"({"accounts":[{"usertype":1}]})", "without userid"},
        {R"({"accounts":[{"userid":"a"},{"userid":"A"}]})", "appears twice"},
    };
    for (const auto& [Json, Reason] : Cases) {
        QString Error;
        EXPECT_FALSE(TDevData::LoadFromJson(Json, Error)) << Json;
        EXPECT_TRUE(Error.contains(QLatin1String(Reason))) << Error.toStdString();
    }
    QString Error;
    // A missing file fails with some non-empty message.
    EXPECT_FALSE(TDevData::LoadFromFile("/nonexistent/sample.json", Error));
    EXPECT_FALSE(Error.isEmpty());
}

} // namespace
} // namespace quillon::test
