#include "BackOfficeFixture.h"
#include "WindowSupport.h"

#include "support/Wait.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/backoffice/TListPage.h"
#include "ui/common/TRecordingMessageBoxService.h"

#include <QTableView>
#include <QTest>

namespace quillon::test {
namespace {

struct TItem
{
    QString Key;
    QString Name;
    std::optional<int> Size;
};

// A list page over rows a fake source hands to the worker, so what the page does with late,
// failed or reordered answers shows without a table behind it.
class ListPageTest : public BackOfficeTest
{
protected:
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Session = std::make_unique<TBackOfficeSession>(
            Settings(), nullptr, TBackOfficeViewer{QStringLiteral("admin"), 99, QString()});
        ASSERT_TRUE(Connect(*Session));
        Window = std::make_unique<QWidget>();
        Jobs = std::make_unique<TWindowJobs>(*Session, Window.get());
        Page = MakePage({QStringLiteral("记录条数 %1")});
    }

    void TearDown() override
    {
        Jobs.reset();
        Window.reset();
        Session.reset();
    }

    TListPage<TItem>* MakePage(TListPageOptions Options)
    {
        using R = const TItem&;
        auto* P = new TListPage<TItem>(
            *Jobs,
            {{QStringLiteral("Key"), QStringLiteral("编码"), [](R I) { return I.Key; }},
             {QStringLiteral("Name"), QStringLiteral("名称"), [](R I) { return I.Name; }},
             {QStringLiteral("Size"), QStringLiteral("数量"),
              [](R I) { return NullableCell(I.Size); }}},
            [](R I) { return I.Key; }, std::move(Options), Window.get());
        QObject::connect(P, &TListPageBase::Loaded, [this] { ++Loads; });
        return P;
    }

    // Rows "a" to "z" named after their key, in the order given.
    static QList<TItem> Items(const QString& Keys)
    {
        QList<TItem> R;
        for (const QChar K : Keys)
            R << TItem{K, QStringLiteral("名") + K, std::nullopt};
        return R;
    }

    void Load(TListPage<TItem>* P, QList<TItem> Rows, const QString& Error = QString(),
              const QString& Select = QString())
    {
        P->Load([Rows, Error](QSqlDatabase) { return TRowsRead<TItem>{Rows, Error}; }, Select);
    }

    bool Settled() const
    {
        return QTest::qWaitFor([this] { return !Jobs->IsBusy(); }, WaitMs);
    }

    static QString Shown(const TListPage<TItem>* P)
    {
        QString Keys;
        for (int R = 0; R < P->Model()->rowCount(); ++R)
            Keys += P->Model()->index(R, 0).data().toString();
        return Keys;
    }

    TRecordingMessageBoxService Boxes;
    TScopedMessageBoxService ScopedBoxes{Boxes};
    std::unique_ptr<TBackOfficeSession> Session;
    std::unique_ptr<QWidget> Window;
    std::unique_ptr<TWindowJobs> Jobs;
    TListPage<TItem>* Page = nullptr;
    int Loads = 0;
};

TEST_P(ListPageTest, ANewerLoadDropsTheAnswerToTheOlderOneAndTheCountShowsTheWait)
{
    Load(Page, Items(QStringLiteral("abc")));
    Load(Page, Items(QStringLiteral("xy")));
    EXPECT_EQ(Page->CountText(), QStringLiteral("正在查询…"));
    ASSERT_TRUE(Settled());
    // Both answers came back in order; only the newer one was shown.
    EXPECT_EQ(Loads, 1);
    EXPECT_EQ(Shown(Page), QStringLiteral("xy"));
    EXPECT_EQ(Page->CountText(), QStringLiteral("记录条数 2"));

    Load(Page, {});
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Page->CountText(), QStringLiteral("记录条数 0"));
    EXPECT_EQ(Page->Current(), nullptr);
}

TEST_P(ListPageTest, TheCurrentRowIsFoundAgainByItsKeyWhereverItMoved)
{
    Load(Page, Items(QStringLiteral("abc")));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Page->CurrentKey(), QStringLiteral("a")) << "the first row when none was current";
    ASSERT_TRUE(Page->SelectKey(QStringLiteral("b")));

    // Read anew, e.g. after a save or with another filter: the row moved and changed.
    QList<TItem> Moved = Items(QStringLiteral("dcab"));
    Moved[3].Name = QStringLiteral("改名");
    Load(Page, Moved);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Page->Grid()->currentIndex().row(), 3);
    ASSERT_NE(Page->Current(), nullptr);
    EXPECT_EQ(Page->Current()->Name, QStringLiteral("改名"));

    // A row asked for (the one just added) wins over the current one.
    Load(Page, Items(QStringLiteral("dcabe")), QString(), QStringLiteral("e"));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Page->CurrentKey(), QStringLiteral("e"));

    // The current row deleted: the first row, or none on a page that does not pick one.
    Load(Page, Items(QStringLiteral("dcab")));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Page->CurrentKey(), QStringLiteral("d"));
    TListPage<TItem>* Picking = MakePage({QStringLiteral("%1"), true, false});
    Load(Picking, Items(QStringLiteral("abc")));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Picking->Current(), nullptr);
    Picking->SelectKey(QStringLiteral("c"));
    Load(Picking, Items(QStringLiteral("ab")));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Picking->Current(), nullptr);
    EXPECT_TRUE(Picking->Selected().isEmpty());
}

TEST_P(ListPageTest, AListThatCannotBeReadKeepsTheRowsShownAndSaysWhyOnTheWindow)
{
    Load(Page, Items(QStringLiteral("abc")));
    ASSERT_TRUE(Settled());
    Page->SelectKey(QStringLiteral("c"));
    Load(Page, {}, QStringLiteral("数据库连接已断开"));
    ASSERT_TRUE(Settled());
    ASSERT_EQ(Boxes.Entries().size(), 1);
    EXPECT_EQ(Boxes.Entries()[0].Kind, TMessageKind::Error);
    EXPECT_EQ(Boxes.Entries()[0].Text, QStringLiteral("数据库连接已断开"));
    EXPECT_EQ(Loads, 1);
    EXPECT_EQ(Shown(Page), QStringLiteral("abc"));
    EXPECT_EQ(Page->CurrentKey(), QStringLiteral("c"));
    EXPECT_EQ(Page->CountText(), QStringLiteral("记录条数 3"));
}

// Sorting compares the rows' own values: numbers as numbers, empty first when ascending, and
// a reload keeps the order chosen.
TEST_P(ListPageTest, TitlesSortTypedValuesAndTheSortOutlivesAReload)
{
    QList<TItem> Rows = Items(QStringLiteral("abcd"));
    Rows[0].Size = 10;
    Rows[1].Size = 9;
    Rows[3].Size = 100;
    Load(Page, Rows);
    ASSERT_TRUE(Settled());
    Page->Model()->SortByTitle(2);
    EXPECT_EQ(Shown(Page), QStringLiteral("cbad"));
    EXPECT_EQ(Page->Model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("↑数量"));
    Page->Model()->SortByTitle(2);
    EXPECT_EQ(Shown(Page), QStringLiteral("dabc"));
    Rows[2].Size = 1000;
    Load(Page, Rows);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Shown(Page), QStringLiteral("cdab"));
    EXPECT_EQ(Page->Model()->index(1, 2).data().toString(), QStringLiteral("100"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ListPageTest, ::testing::Values(TBackOfficeEngine::SQLite),
                         EngineName);

} // namespace
} // namespace quillon::test
