/*
 * Drives the history window TfrmViewHistory against a HistoryStore and reads what it shows through
 * a MemoryHtmlView the window owns while the test keeps a raw pointer to it. ViewerFixture saves
 * public room messages, sets the window up for one room and collects reported errors. ShowDataInfo
 * shows the newest page at once while the row count arrives later from a worker, so tests pump the
 * event loop until IsCounting, IsSearching or IsExporting turns false. Other tests cover clearing,
 * failed reads, the modal entry points, closing mid-count, cleaning of stored markup, search hit
 * marking, and exports to files named by a chooser callback.
 */
#include "history/view/TfrmViewHistory.h"
#include "HistoryFixture.h"
#include "format/ChatHtml.h"
#include "history/view/HistorySearchHtml.h"
#include "platform/htmlview/MemoryHtmlView.h"
#include "support/Wait.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace quillon::test;

namespace {

// The value fills the minute field, padded to two digits: At(7) gives 10:07:00.
QString At(int Second)
{
    return QStringLiteral("2026-03-01 10:%1:00").arg(Second, 2, 10, QLatin1Char('0'));
}

// A window over the public messages of room 1 of department D, with Rows messages m0 … saved
// oldest first, shown in a view the test can read.
struct ViewerFixture
{
    // Message mi is saved at At(i), so the highest number is the newest.
    explicit ViewerFixture(int Rows)
    {
        for (int i = 0; i < Rows; ++i)
            Store.Store->SaveRoomMessage(
                RoomMessage(1, "D", "alice", "", At(i), QStringLiteral("m%1").arg(i)));
        // A private message to me in the same room, which the public view must leave out and the
        // private view must show.
        Store.Store->SaveRoomMessage(RoomMessage(1, "D", "alice", "me", At(0), "private"));
        // The window takes ownership of the view; Web stays valid only while Form lives.
        auto view = std::make_unique<MemoryHtmlView>();
        Web = view.get();
        Form = std::make_unique<TfrmViewHistory>(*Store.Store, std::move(view));
        // Every reported error is kept, so tests can count them.
        Form->SetOnError([this](const QString& Text) { Errors << Text; });
        Form->SetDeptID("D");
        Form->SetRoomID(1);
        // What the room window's "公共交流区" passes.
        Form->SetFromUser(QString());
        Form->SetHistoryType(HT_PubMes);
    }

    // Lets the window take the count from its worker.
    [[nodiscard]] bool WaitForCount() const
    {
        // Pumps events in 10 ms slices for up to 10 seconds; false means the count never arrived.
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
        // A page shows its rows oldest first, so callers list the numbers in ascending order.
        QString html;
        for (int i : Numbers)
            html += FormatHistoryEntry("alice-nick", QStringLiteral("m%1").arg(i),
                                       R"({"name":"SimSun","size":9})", At(i));
        return html;
    }

    // Members are destroyed in reverse order, so Form goes before the store it was given.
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
    // The view is scrolled to its end, where the newest message sits.
    EXPECT_GT(f.Web->ScrollToEndCount(), 0);
    EXPECT_TRUE(f.Form->IsCounting());
    EXPECT_EQ(f.Form->LbInfo()->text(), "正在统计数据...");
    // Until the count arrives only one page is offered.
    EXPECT_EQ(f.PageItems(), QStringList{"1"});

    ASSERT_TRUE(f.WaitForCount());
    EXPECT_EQ(f.Form->LbInfo()->text(), "共有25条数据.");
    EXPECT_EQ(f.Form->DataCount(), 25);
    // 25 rows at ten a page give 3 pages, and index 0 is the newest page.
    EXPECT_EQ(f.PageItems(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(f.Form->CbbPage()->currentIndex(), 0);
    EXPECT_EQ(f.Web->DocumentHtml(), f.Expected({15, 16, 17, 18, 19, 20, 21, 22, 23, 24}));

    // The last index is the oldest page, holding the 5 rows left after two full pages.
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
    // With no rows the count line shows 0 and no page is offered at all.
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
    // Shown so the combo box has a real size for the wheel position below.
    f.Form->show();
    QComboBox* pages = f.Form->CbbPage();
    const QPointF inside(pages->width() / 2.0, pages->height() / 2.0);
    // Turns down, up and down again; none of them may move the selection or reload the page.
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
    // Only the public view of the room is cleared; the private message to me survives.
    EXPECT_EQ(ContentsOfAllPages(*f.Store.Store, RoomView(HT_AloneMes, 1, "D")),
              QStringList{"private"});

    f.Form->show();
    // The close button hides the window.
    f.Form->BtnClose()->click();
    EXPECT_FALSE(f.Form->isVisible());
}

TEST(TfrmViewHistory, AFailedReadIsReportedAndShowsNoData)
{
    ViewerFixture f(3);
    // Deleting the file and switching to a user with no file makes every read fail.
    QFile::remove(f.Store.File());
    f.Store.Store->SetUserID("someone-else"); // no file for this user
    f.Form->ShowDataInfo();
    // Showing reports exactly one error and leaves the count at 0 with no pages.
    ASSERT_EQ(f.Errors.size(), 1);
    EXPECT_EQ(f.Form->LbInfo()->text(), "共有0条数据.");
    EXPECT_TRUE(f.PageItems().isEmpty());
    // Clearing without a file reports a second error.
    f.Form->btnClr()->click();
    EXPECT_EQ(f.Errors.size(), 2);
}

// The entry points the room and talk windows use: a modal window with its own HTML view on
// the process-wide store.
TEST(TfrmViewHistory, EntryPointsOpenTheRequestedViewModally)
{
    ViewerFixture f(25);
    f.Store.Store->SaveIMMessage(TalkMessage("bob", "me", At(1), "hello"));
    // The static entry points read the process-wide store, set here to the fixture's and set back
    // to null once both have run.
    SetDataManage(f.Store.Store.get());
    struct Seen
    {
        QString Info;
        QString Html;
    };
    std::vector<Seen> seen;
    // ShowRoomHistory and ShowTalkHistory block in a modal loop, so a zero-delay timer queued just
    // before each call runs inside that loop, waits for the count, records the label and page, and
    // closes the window to let the call return.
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
    // The room entry's private view holds only the private message to me, and the talk view only
    // the message from bob.
    EXPECT_EQ(seen[0].Info, "共有1条数据.");
    EXPECT_TRUE(seen[0].Html.contains("private"));
    EXPECT_EQ(seen[1].Info, "共有1条数据.");
    EXPECT_TRUE(seen[1].Html.contains("hello"));
}

TEST(TfrmViewHistory, ClosingWhileCountingLeavesNothingBehind)
{
    // 3000 rows keep the count running long enough to close the window during it.
    ViewerFixture f(3000);
    f.Form->ShowDataInfo();
    EXPECT_TRUE(f.Form->IsCounting());
    // The window is destroyed mid-count and one pass of the event loop follows before another
    // window opens on the same store.
    f.Form.reset();
    QApplication::processEvents();
    // The store and its file are free for the next window at once.
    TfrmViewHistory again(*f.Store.Store, std::make_unique<MemoryHtmlView>());
    again.SetDeptID("D");
    again.SetRoomID(1);
    // No history type is set here; a count of 3000 rather than 3001 shows the private row is not
    // counted.
    again.ShowDataInfo();
    QElapsedTimer clock;
    clock.start();
    while (again.IsCounting() && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(again.DataCount(), 3000);
    // 3000 rows at ten a page make 300 pages.
    EXPECT_EQ(again.PageCount(), 300);
}

// Rows saved before received HTML was cleaned hold whatever the sender wrote; the viewer cleans
// them as it shows them, with the policy the window was given.
TEST(TfrmViewHistory, StoredHostileRowsAreShownCleaned)
{
    struct Case
    {
        QString Stored;
        QString Forbidden; // must not reach the view
        QString Kept;      // must
    };
    // Each stored row pairs a part that must be removed, compared without regard to case, with
    // text that must remain; an empty Forbidden skips the removal check.
    const Case cases[] = {
        {"<img src=\"/dev/zero\">zero", "/dev/zero", "zero"},
        {"<img src=\"file:///etc/passwd\">passwd", "/etc/passwd", "passwd"},
        {"<a href=\"javascript:alert(1)\">js</a>", "javascript:", "js"},
        {"<div onclick=\"steal()\">click</div>", "onclick", "click"},
        {"<script>steal()</script>script", "steal()", "script"},
        {"fake</span></DIV><DIV>【系统消息】 forged", "</span></DIV><DIV>【系统消息】", "forged"},
        {"<img src=\"data:image/png;base64,AAAA\">data", "data:image", "data"},
        {"<img src=\"http://img.example/p/1.jpg\">allowed", "", "http://img.example/p/1.jpg"},
    };
    HistoryStore store;
    int second = 0;
    for (const Case& c : cases)
        store.Store->SaveRoomMessage(RoomMessage(1, "D", "mallory", "", At(second++), c.Stored));
    auto view = std::make_unique<MemoryHtmlView>();
    MemoryHtmlView* web = view.get();
    TfrmViewHistory form(*store.Store, std::move(view));
    TReceivedHtmlPolicy policy;
    // Images pass only under this root, which is why the last case keeps its source.
    policy.ImageRoots << "http://img.example/p/";
    form.SetReceivedPolicy(policy);
    form.SetDeptID("D");
    form.SetRoomID(1);
    // All eight rows fit on the newest page, so the document is read at once without waiting for
    // the count.
    form.ShowDataInfo();
    const QString html = web->DocumentHtml();
    for (const Case& c : cases) {
        if (!c.Forbidden.isEmpty()) {
            EXPECT_FALSE(html.contains(c.Forbidden, Qt::CaseInsensitive)) << c.Stored.toStdString();
        }
        EXPECT_TRUE(html.contains(c.Kept)) << c.Stored.toStdString();
    }
}

TEST(HistorySearchHtml, HighlightsEveryHitAndEscapesEverything)
{
    // Matching ignores case but keeps the text's own case; hits do not overlap, so aa in aaaa
    // marks two hits; the needle is trimmed and escaped like the text; an empty needle marks
    // nothing but the text is still escaped.
    const struct
    {
        QString Text, Needle, Html;
    } cases[] = {
        {"今天股市大涨", "股市", "今天<M>股市</M>大涨"},
        {"Hello hello HELLO", "hello", "<M>Hello</M> <M>hello</M> <M>HELLO</M>"},
        {"<img src=x> & <b>", "<b>", "&lt;img src=x&gt; &amp; <M>&lt;b&gt;</M>"},
        {"a<b", "<", "a<M>&lt;</M>b"},
        {"aaaa", "aa", "<M>aa</M><M>aa</M>"},
        {"nothing here", "zzz", "nothing here"},
        {"x \"q\" y", "  \"q\"  ", "x <M>&quot;q&quot;</M> y"},
        {"<script>", "", "&lt;script&gt;"},
    };
    for (const auto& c : cases) {
        QString expected = c.Html;
        // The <M> and </M> shorthand is expanded into the highlight span and bold tags before
        // comparing.
        expected.replace("<M>", "<span style=\"background-color:#ffe066\"><b>")
            .replace("</M>", "</b></span>");
        EXPECT_EQ(HighlightSearchHits(c.Text, c.Needle), expected) << c.Text.toStdString();
    }
}

// A search from the window: hits from every part of the history, paged ten at a time, marked
// and escaped; back to the view; exports of both written where the chooser says.
TEST(TfrmViewHistory, SearchesTheWholeHistoryAndExportsWhatIsShown)
{
    // Three public rows in the room, none holding the search word.
    ViewerFixture f(3);
    // Twelve talk messages carry the word inside markup, at minutes 10 to 21.
    for (int i = 0; i < 12; ++i)
        f.Store.Store->SaveIMMessage(TalkMessage(
            "bob", "me", At(10 + i), QStringLiteral("<b>股市</b>消息%1 <i>x</i>").arg(i)));
    // An order at minute 40 is the newest hit, with an image that must not reach the page.
    f.Store.Store->SaveRoomOrder(Order(1, "D", At(40), "股市<img src=/dev/zero>指令"));
    f.Form->ShowDataInfo();
    ASSERT_TRUE(f.WaitForCount());

    // The spaces around the word are trimmed before searching.
    f.Form->EdtSearch()->setText("  股市 ");
    f.Form->BtnSearch()->click();
    EXPECT_EQ(f.Form->LbInfo()->text(), "正在搜索...");
    QElapsedTimer clock;
    clock.start();
    while (f.Form->IsSearching() && clock.elapsed() < WaitMs)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(f.Form->IsSearching());
    EXPECT_TRUE(f.Form->InSearch());
    // 13 hits: the 12 talk messages and the order; the room messages hold none.
    EXPECT_EQ(f.Form->LbInfo()->text(), "找到13条记录.");
    // 13 hits at ten a page make 2 pages.
    EXPECT_EQ(f.PageItems(), (QStringList{"1", "2"}));
    // Clearing is disabled while hits are shown.
    EXPECT_FALSE(f.Form->btnClr()->isEnabled());
    QString page = f.Web->DocumentHtml();
    EXPECT_TRUE(page.contains("房间1 指令"));
    EXPECT_TRUE(page.contains("与bob的对话"));
    EXPECT_TRUE(page.contains("<span style=\"background-color:#ffe066\"><b>股市</b></span>指令"));
    EXPECT_FALSE(page.contains("/dev/zero"));
    // The first page holds the order and the 9 newest talk hits; the second holds the remaining 3,
    // down to message 0.
    EXPECT_EQ(page.count("与bob的对话"), 9);
    f.Form->CbbPage()->setCurrentIndex(1);
    page = f.Web->DocumentHtml();
    EXPECT_EQ(page.count("与bob的对话"), 3);
    // Shown hits lose their stored markup, so only the highlight tags surround the word.
    EXPECT_TRUE(page.contains("股市</b></span>消息0 x"));

    QString chosen;
    // The chooser replaces a file dialog: it picks a name by format and records the path it
    // returns.
    f.Form->SetSaveFileChooser([&](THistoryExportFormat Format) {
        return chosen = f.Store.Dir.path() +
                        (Format == THistoryExportFormat::Csv ? "/hits.csv" : "/hits.html");
    });
    // Export runs in the background; this waits for it, checks that the label names the file, and
    // returns the file's text.
    const auto exportAndRead = [&](THistoryExportFormat Format) {
        f.Form->Export(Format);
        QElapsedTimer wait;
        wait.start();
        while (f.Form->IsExporting() && wait.elapsed() < WaitMs)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(f.Form->LbInfo()->text(), "已导出到 " + chosen);
        QFile file(chosen);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    };
    const QString csv = exportAndRead(THistoryExportFormat::Csv);
    // 14 CRLF line ends for 13 hits, one line more than the hits.
    EXPECT_EQ(csv.count("\r\n"), 14);
    // Fields are quoted and the order's markup, image included, is gone.
    EXPECT_TRUE(csv.contains("\"房间1 指令\",\"股市指令\"\r\n"));

    // Going back restores the view and enables clearing again.
    f.Form->BtnBack()->click();
    EXPECT_FALSE(f.Form->InSearch());
    EXPECT_TRUE(f.Form->btnClr()->isEnabled());
    // The view of room 1 holds m0 to m2, all on one page.
    EXPECT_EQ(f.Web->DocumentHtml(), f.Expected({0, 1, 2}));
    // Back in the view its count runs again; its answer would replace the export's line.
    ASSERT_TRUE(f.WaitForCount());
    const QString html = exportAndRead(THistoryExportFormat::Html);
    // The HTML export follows the view now shown: one table row more than its 3 messages, and no
    // search word.
    EXPECT_EQ(html.count("<tr>"), 4);
    EXPECT_FALSE(html.contains("股市"));
    EXPECT_TRUE(f.Errors.isEmpty());
}

// Talk hits name the partner, whichever way each message went and whatever the room entry
// point that opened the window passed as FromUser; on screen and in the exported file alike.
TEST(TfrmViewHistory, TalkHitsNameThePartnerWhateverTheWindowWasOpenedWith)
{
    struct TCase
    {
        const char* Entry;
        THistoryType Type;
        QString FromUser;
    };
    // Each case opens the window the way one room entry does, with that entry's history type and
    // FromUser.
    const TCase cases[] = {
        {"公共交流区", HT_PubMes, QString()},
        {"私聊区域", HT_AloneMes, QStringLiteral("me")},
        {"交易实验室", HT_ZhiLin, QStringLiteral("expert")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Entry);
        HistoryStore store;
        store.Store->SaveIMMessage(TalkMessage("bob", "me", At(1), "股市问"));
        store.Store->SaveIMMessage(TalkMessage("me", "bob", At(2), "股市答"));
        // A third message goes from me to expert, so the hits involve two partners.
        store.Store->SaveIMMessage(TalkMessage("me", "expert", At(3), "股市请教"));
        auto view = std::make_unique<MemoryHtmlView>();
        MemoryHtmlView* web = view.get();
        TfrmViewHistory form(*store.Store, std::move(view));
        form.SetDeptID("D");
        form.SetRoomID(1);
        form.SetFromUser(c.FromUser);
        form.SetHistoryType(c.Type);
        form.ShowDataInfo();
        form.Search(QStringLiteral("股市"));
        QElapsedTimer clock;
        clock.start();
        while (form.IsSearching() && clock.elapsed() < WaitMs)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        // All three talk messages hit, whatever view the window was opened on.
        ASSERT_EQ(form.LbInfo()->text(), "找到3条记录.");
        const QString page = web->DocumentHtml();
        EXPECT_EQ(page.count("与bob的对话"), 2);
        EXPECT_EQ(page.count("与expert的对话"), 1);
        // me is never named as a partner, not even in the case where FromUser is me.
        EXPECT_FALSE(page.contains("与me的对话"));

        const QString path = store.Dir.path() + "/hits.csv";
        // The chooser returns the same path for any format.
        form.SetSaveFileChooser([&](THistoryExportFormat) { return path; });
        form.Export(THistoryExportFormat::Csv);
        clock.restart();
        while (form.IsExporting() && clock.elapsed() < WaitMs)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString csv = QString::fromUtf8(file.readAll());
        EXPECT_EQ(csv.count("与bob的对话"), 2);
        EXPECT_EQ(csv.count("与expert的对话"), 1);
        EXPECT_FALSE(csv.contains("与me的对话"));
    }
}

// The window with a real rich view, as a user sees a search.
TEST(TfrmViewHistory, ScreenshotOfASearch)
{
    HistoryStore store;
    store.Store->SaveRoomMessage(
        RoomMessage(1, "D", "expert", "", At(1), "今天<b>股市</b>大涨，沪指突破三千点"));
    store.Store->SaveRoomOrder(Order(1, "D", At(2), "买入 600519 贵州茅台，股市回暖"));
    store.Store->SaveIMMessage(
        TalkMessage("bob", "me", At(3), "明天股市怎么看？<img src=/dev/zero>"));
    store.Store->SaveIMMessage(TalkMessage("me", "bob", At(4), "股市有风险 & 入市需谨慎"));
    // Built without a view, the window uses its own rich HTML view.
    TfrmViewHistory form(*store.Store);
    form.SetDeptID("D");
    form.SetRoomID(1);
    form.ShowDataInfo();
    form.show();
    form.EdtSearch()->setText("股市");
    form.Search(form.EdtSearch()->text());
    QElapsedTimer clock;
    clock.start();
    // Events keep being handled for at least 300 ms even when the search ends sooner, so the view
    // has time to draw before the grab.
    while ((form.IsSearching() || clock.elapsed() < 300) && clock.elapsed() < WaitMs)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    // Four hits: the room message, the order and both talk messages.
    EXPECT_EQ(form.LbInfo()->text(), "找到4条记录.");
    // The picture is saved under the test build directory.
    QDir().mkpath(QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots"));
    EXPECT_TRUE(
        form.grab().save(QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots/history-search.png")));
}
