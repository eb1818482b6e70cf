#include "history/view/TfrmViewHistory.h"
#include "HistoryFixture.h"
#include "format/ChatHtml.h"
#include "platform/htmlview/MemoryHtmlView.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace quillon::test;

namespace {

QString At(int Second)
{
    return QStringLiteral("2026-03-01 10:%1:00").arg(Second, 2, 10, QLatin1Char('0'));
}

// A window over the public messages of room 1 of department D, with Rows messages m0 … saved
// oldest first, shown in a view the test can read.
struct ViewerFixture
{
    explicit ViewerFixture(int Rows)
    {
        for (int i = 0; i < Rows; ++i)
            Store.Store->SaveRoomMessage(
                RoomMessage(1, "D", "alice", "", At(i), QStringLiteral("m%1").arg(i)));
        Store.Store->SaveRoomMessage(RoomMessage(1, "D", "alice", "me", At(0), "private"));
        auto view = std::make_unique<MemoryHtmlView>();
        Web = view.get();
        Form = std::make_unique<TfrmViewHistory>(*Store.Store, std::move(view));
        Form->SetOnError([this](const QString& Text) { Errors << Text; });
        Form->SetDeptID("D");
        Form->SetRoomID(1);
        Form->SetFromUser("me");
        Form->SetHistoryType(HT_PubMes);
    }

    // Lets the window take the count from its worker.
    [[nodiscard]] bool WaitForCount() const
    {
        QElapsedTimer clock;
        clock.start();
        while (Form->IsCounting() && clock.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        return !Form->IsCounting();
    }

    QStringList PageItems() const
    {
        QStringList items;
        for (int i = 0; i < Form->CbbPage()->count(); ++i)
            items << Form->CbbPage()->itemText(i);
        return items;
    }

    // The document must be exactly the listed messages' history lines, in that order.
    QString Expected(const QList<int>& Numbers) const
    {
        QString html;
        for (int i : Numbers)
            html += FormatHistoryEntry("alice-nick", QStringLiteral("m%1").arg(i),
                                       R"({"name":"SimSun","size":9})", At(i));
        return html;
    }

    HistoryStore Store;
    MemoryHtmlView* Web = nullptr;
    std::unique_ptr<TfrmViewHistory> Form;
    QStringList Errors;
};

} // namespace

TEST(TfrmViewHistory, OpensOnTheNewestPageAndPagesBackOldestFirst)
{
    ViewerFixture f(25);
    EXPECT_EQ(f.Form->windowTitle(), "浏览历史记录");
    f.Form->ShowDataInfo();
    // The newest page is there before the count, which is still on its way.
    EXPECT_EQ(f.Web->DocumentHtml(), f.Expected({15, 16, 17, 18, 19, 20, 21, 22, 23, 24}));
    EXPECT_GT(f.Web->ScrollToEndCount(), 0);
    EXPECT_TRUE(f.Form->IsCounting());
    EXPECT_EQ(f.Form->LbInfo()->text(), "正在统计数据...");
    EXPECT_EQ(f.PageItems(), QStringList{"1"});

    ASSERT_TRUE(f.WaitForCount());
    EXPECT_EQ(f.Form->LbInfo()->text(), "共有25条数据.");
    EXPECT_EQ(f.Form->DataCount(), 25);
    EXPECT_EQ(f.PageItems(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(f.Form->CbbPage()->currentIndex(), 0);
    EXPECT_EQ(f.Web->DocumentHtml(), f.Expected({15, 16, 17, 18, 19, 20, 21, 22, 23, 24}));

    f.Form->CbbPage()->setCurrentIndex(2);
    EXPECT_EQ(f.Web->DocumentHtml(), f.Expected({0, 1, 2, 3, 4}));
    f.Form->CbbPage()->setCurrentIndex(1);
    EXPECT_EQ(f.Web->DocumentHtml(), f.Expected({5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(f.Web->BodyStyle("border"), "none");
    EXPECT_EQ(f.Web->BodyStyle("margin"), "0px");
    EXPECT_TRUE(f.Errors.isEmpty());
}

TEST(TfrmViewHistory, AnEmptyViewShowsNothing)
{
    ViewerFixture f(0);
    f.Form->ShowDataInfo();
    EXPECT_EQ(f.Form->LbInfo()->text(), "共有0条数据.");
    EXPECT_TRUE(f.PageItems().isEmpty());
    EXPECT_TRUE(f.Web->DocumentHtml().isEmpty());
    EXPECT_TRUE(f.Errors.isEmpty());
}

TEST(TfrmViewHistory, TheWheelOverThePageListNeverChangesThePage)
{
    ViewerFixture f(25);
    f.Form->ShowDataInfo();
    ASSERT_TRUE(f.WaitForCount());
    f.Form->show();
    QComboBox* pages = f.Form->CbbPage();
    const QPointF inside(pages->width() / 2.0, pages->height() / 2.0);
    for (int delta : {-120, 120, -120}) {
        QWheelEvent wheel(inside, pages->mapToGlobal(inside), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pages, &wheel);
    }
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(f.Web->DocumentHtml(), f.Expected({15, 16, 17, 18, 19, 20, 21, 22, 23, 24}));
}

TEST(TfrmViewHistory, ClearingEmptiesThisViewOnly)
{
    ViewerFixture f(12);
    f.Form->ShowDataInfo();
    f.Form->btnClr()->click(); // while the count is still running: it is dropped
    EXPECT_FALSE(f.Form->IsCounting());
    EXPECT_EQ(f.Form->LbInfo()->text(), "共有0条数据.");
    EXPECT_TRUE(f.PageItems().isEmpty());
    EXPECT_TRUE(f.Web->DocumentHtml().isEmpty());
    EXPECT_EQ(ContentsOfAllPages(*f.Store.Store, RoomView(HT_AloneMes, 1, "D")),
              QStringList{"private"});

    f.Form->show();
    f.Form->BtnClose()->click();
    EXPECT_FALSE(f.Form->isVisible());
}

TEST(TfrmViewHistory, AFailedReadIsReportedAndShowsNoData)
{
    ViewerFixture f(3);
    QFile::remove(f.Store.File());
    f.Store.Store->SetUserID("someone-else"); // no file for this user
    f.Form->ShowDataInfo();
    ASSERT_EQ(f.Errors.size(), 1);
    EXPECT_EQ(f.Form->LbInfo()->text(), "共有0条数据.");
    EXPECT_TRUE(f.PageItems().isEmpty());
    f.Form->btnClr()->click();
    EXPECT_EQ(f.Errors.size(), 2);
}

// The entry points the room and talk windows use: a modal window with its own HTML view on
// the process-wide store.
TEST(TfrmViewHistory, EntryPointsOpenTheRequestedViewModally)
{
    ViewerFixture f(25);
    f.Store.Store->SaveIMMessage(TalkMessage("bob", "me", At(1), "hello"));
    SetDataManage(f.Store.Store.get());
    struct Seen
    {
        QString Info;
        QString Html;
    };
    std::vector<Seen> seen;
    const auto closeWhenShown = [&] {
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TfrmViewHistory*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            QElapsedTimer clock;
            clock.start();
            while (form->IsCounting() && clock.elapsed() < 10000)
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            seen.push_back({form->LbInfo()->text(), form->WebInfo().DocumentHtml()});
            form->BtnClose()->click();
        });
    };
    closeWhenShown();
    TfrmViewHistory::ShowRoomHistory("D", 1, "me", HT_AloneMes);
    closeWhenShown();
    TfrmViewHistory::ShowTalkHistory("me", "bob", HT_ImMes);
    SetDataManage(nullptr);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Info, "共有1条数据.");
    EXPECT_TRUE(seen[0].Html.contains("private"));
    EXPECT_EQ(seen[1].Info, "共有1条数据.");
    EXPECT_TRUE(seen[1].Html.contains("hello"));
}

TEST(TfrmViewHistory, ClosingWhileCountingLeavesNothingBehind)
{
    ViewerFixture f(3000);
    f.Form->ShowDataInfo();
    EXPECT_TRUE(f.Form->IsCounting());
    f.Form.reset();
    QApplication::processEvents();
    // The store and its file are free for the next window at once.
    TfrmViewHistory again(*f.Store.Store, std::make_unique<MemoryHtmlView>());
    again.SetDeptID("D");
    again.SetRoomID(1);
    again.ShowDataInfo();
    QElapsedTimer clock;
    clock.start();
    while (again.IsCounting() && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(again.DataCount(), 3000);
    EXPECT_EQ(again.PageCount(), 300);
}
