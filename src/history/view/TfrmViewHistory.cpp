/*
 * A modal dialog that pages through one history view, searches the whole history file, and exports
 * either. Opening calls ShowDataInfo: it shows the first page at once and starts a background
 * count, and OnCounted later fills the page list. The page list then loads pages on demand through
 * LoadData. A search switches the dialog into search mode (FInSearch): the searcher's whole result
 * is kept in FSearch and paged in memory, and Back or an empty needle returns to the view. Exports
 * run as one-shot jobs that report through OnExported, and the count and the search are cancelled
 * whenever what is on show changes.
 */
#include "TfrmViewHistory.h"

#include "HistoryPageEntries.h"
#include "HistorySearchHtml.h"
#include "core/OneShotJob.h"
#include "history/TDataManage.h"
#include "platform/htmlview/HtmlView.h"
#include "platform/htmlview/HtmlViewFunctions.h"
#include "platform/htmlview/RichHtmlView.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString CountText(int Count)
{
    return QStringLiteral("共有%1条数据.").arg(Count);
}

const QString CountingText = QStringLiteral("正在统计数据...");
const QString SearchingText = QStringLiteral("正在搜索...");
const QString ExportingText = QStringLiteral("正在导出...");

// The newest hits a search shows; a needle found more often is better narrowed than paged.
constexpr int SearchLimit = 5000;

// When the searcher capped the hits at SearchLimit, Total exceeds Hits.size() and the text gives
// both numbers, e.g. Total 7200 with 5000 shown. Indexing appends a note that the result may be
// incomplete.
QString FoundText(const THistorySearchResult& Result)
{
    QString text = int(Result.Hits.size()) < Result.Total
                       ? QStringLiteral("找到%1条记录，显示最新的%2条.")
                             .arg(Result.Total)
                             .arg(Result.Hits.size())
                       : QStringLiteral("找到%1条记录.").arg(Result.Total);
    if (Result.Indexing)
        text += QStringLiteral("（正在建立搜索索引，结果可能不完整）");
    return text;
}

int PagesOf(size_t Rows)
{
    // Rounds up: with a page size of 20, 41 rows give (41 + 19) / 20 = 3 pages, and 0 rows give 0
    // pages.
    return static_cast<int>((Rows + THistoryPager::PageSize - 1) / THistoryPager::PageSize);
}

void FillPageList(QComboBox& List, int PageCount, int Current)
{
    QStringList pages;
    pages.reserve(PageCount);
    for (int page = 1; page <= PageCount; ++page)
        pages << QString::number(page);
    // Without the blocker, refilling the list would emit currentIndexChanged and load a page
    // through LoadData.
    const QSignalBlocker blocker(&List);
    List.clear();
    List.addItems(pages);
    // Current is clamped into the new range, so a page past the new end falls back to the last
    // one; an empty list gets index -1.
    List.setCurrentIndex(pages.isEmpty() ? -1 : qBound(0, Current, int(pages.size()) - 1));
}

void ShowModal(TfrmViewHistory& Form)
{
    // The first page and the count are under way before exec blocks for the dialog's lifetime.
    Form.ShowDataInfo();
    Form.exec();
}

} // namespace

TfrmViewHistory::TfrmViewHistory(TDataManage& Store, std::unique_ptr<HtmlView> View,
                                 QWidget* Parent)
    : QDialog(Parent), FStore(Store), FWebInfo(std::move(View))
{
    // FWebInfo is never null after this line; the caller's view is optional.
    if (!FWebInfo)
        FWebInfo = std::make_unique<RichHtmlView>();
    BuildLayout();
    // Runs on every completed document, so each new document gets the border and margin reset.
    FWebInfo->SetOnDocumentComplete([this](const QString&) {
        FWebInfo->SetBodyBorder(QStringLiteral("none"));
        FWebInfo->SetBodyMargin(QStringLiteral("0px"));
    });
    FWebInfo->Navigate(QStringLiteral("about:blank"));
    // The results of the background count and search come back only through these two slots.
    connect(&FCounter, &THistoryCounter::Counted, this, &TfrmViewHistory::OnCounted);
    connect(&FSearcher, &THistorySearcher::Found, this, &TfrmViewHistory::OnFound);
}

// The view goes first, while the window it sits in is still whole. An export still writing
// runs to its end unseen: it owns nothing of the window, and a half-written file would be
// worse.
TfrmViewHistory::~TfrmViewHistory()
{
    FWebInfo.reset();
}

QWidget* TfrmViewHistory::BuildSearchBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PlSearch"));
    FEdtSearch = new QLineEdit(bar);
    FEdtSearch->setObjectName(QStringLiteral("EdtSearch"));
    FEdtSearch->setPlaceholderText(QStringLiteral("搜索全部聊天记录"));
    FEdtSearch->setClearButtonEnabled(true);
    FBtnSearch = new QPushButton(QStringLiteral("搜索"), bar);
    FBtnSearch->setObjectName(QStringLiteral("BtnSearch"));
    FBtnBack = new QPushButton(QStringLiteral("返回"), bar);
    FBtnBack->setObjectName(QStringLiteral("BtnBack"));
    // Back shows only in search mode: Search makes it visible, and ShowDataInfo hides it again.
    FBtnBack->setVisible(false);
    FBtnExport = new QPushButton(QStringLiteral("导出"), bar);
    FBtnExport->setObjectName(QStringLiteral("BtnExport"));
    auto* menu = new QMenu(FBtnExport);
    menu->addAction(QStringLiteral("导出为网页(HTML)..."), this,
                    [this] { Export(THistoryExportFormat::Html); });
    menu->addAction(QStringLiteral("导出为表格(CSV)..."), this,
                    [this] { Export(THistoryExportFormat::Csv); });
    // The export button opens this menu; each action calls Export with its format.
    FBtnExport->setMenu(menu);

    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(FEdtSearch, 1);
    layout->addWidget(FBtnSearch);
    layout->addWidget(FBtnBack);
    layout->addWidget(FBtnExport);

    // Enter and the search button do the same thing. A needle that normalizes to empty returns to
    // the view instead of searching.
    connect(FEdtSearch, &QLineEdit::returnPressed, this, [this] { Search(FEdtSearch->text()); });
    connect(FBtnSearch, &QPushButton::clicked, this, [this] { Search(FEdtSearch->text()); });
    connect(FBtnBack, &QPushButton::clicked, this, &TfrmViewHistory::ShowView);
    return bar;
}

void TfrmViewHistory::BuildLayout()
{
    setWindowTitle(QStringLiteral("浏览历史记录"));
    resize(621, 446);

    auto* plBottom = new QWidget(this);
    plBottom->setObjectName(QStringLiteral("PlBottom"));
    plBottom->setFixedHeight(41);
    auto* rzLabel1 = new QLabel(QStringLiteral("页码："), plBottom);
    rzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    FCbbPage = new QComboBox(plBottom);
    FCbbPage->setObjectName(QStringLiteral("CbbPage"));
    FCbbPage->setMinimumWidth(80);
    // The filter is eventFilter below, which swallows wheel events on the page list.
    FCbbPage->installEventFilter(this);
    FLbInfo = new QLabel(CountText(0), plBottom);
    FLbInfo->setObjectName(QStringLiteral("LbInfo"));
    FBtnClr = new QPushButton(QStringLiteral("清空记录"), plBottom);
    FBtnClr->setObjectName(QStringLiteral("btnClr"));
    FBtnClose = new QPushButton(QStringLiteral("关闭"), plBottom);
    FBtnClose->setObjectName(QStringLiteral("BtnClose"));

    auto* bottom = new QHBoxLayout(plBottom);
    bottom->addWidget(rzLabel1);
    bottom->addWidget(FCbbPage);
    bottom->addWidget(FLbInfo);
    bottom->addStretch();
    bottom->addWidget(FBtnClr);
    bottom->addWidget(FBtnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildSearchBar());
    // An HtmlView with no widget of its own leaves a stretch in its place, so the bottom panel
    // still sits at the bottom.
    if (QWidget* web = FWebInfo->Widget()) {
        web->setObjectName(QStringLiteral("WebInfo"));
        layout->addWidget(web, 1);
    } else {
        layout->addStretch(1);
    }
    layout->addWidget(plBottom);

    // List indices are zero-based and pages one-based: index 2 loads page 3. The -1 sent when the
    // list is emptied loads nothing.
    connect(FCbbPage, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (Index >= 0)
            LoadData(Index + 1);
    });
    connect(FBtnClr, &QPushButton::clicked, this, &TfrmViewHistory::ClearRecords);
    connect(FBtnClose, &QPushButton::clicked, this, &QDialog::close);
}

void TfrmViewHistory::ShowRoomHistory(const QString& DeptID, int RoomID, const QString& FromUser,
                                      THistoryType HistoryType, QWidget* Parent,
                                      const TReceivedHtmlPolicy& Policy)
{
    // Without a data store no window opens.
    if (!DataManage())
        return;
    // The form lives on the stack and ShowModal blocks until it closes; nullptr selects the
    // default RichHtmlView.
    TfrmViewHistory form(*DataManage(), nullptr, Parent);
    form.SetReceivedPolicy(Policy);
    form.SetDeptID(DeptID);
    form.SetRoomID(RoomID);
    form.SetFromUser(FromUser);
    form.SetHistoryType(HistoryType);
    ShowModal(form);
}

void TfrmViewHistory::ShowTalkHistory(const QString& FromUser, const QString& ToUser,
                                      THistoryType HistoryType, QWidget* Parent,
                                      const TReceivedHtmlPolicy& Policy)
{
    if (!DataManage())
        return;
    TfrmViewHistory form(*DataManage(), nullptr, Parent);
    form.SetReceivedPolicy(Policy);
    // A talk is fixed by its two users, so room and department stay at their defaults.
    form.SetFromUser(FromUser);
    form.SetToUser(ToUser);
    form.SetHistoryType(HistoryType);
    ShowModal(form);
}

THistoryView TfrmViewHistory::View() const
{
    // FFromUser becomes the view's Me and FToUser its Other.
    return {FHistoryType, FRoomID, FDeptID, FFromUser, FToUser};
}

void TfrmViewHistory::ShowDataInfo()
{
    // Returns to the plain view: any awaited search is abandoned, search mode ends, and its hits
    // are dropped.
    FSearcher.Cancel();
    FInSearch = false;
    FSearch = {};
    FBtnBack->setVisible(false);
    FBtnClr->setEnabled(true);
    FCounter.Cancel();
    // An empty pager makes LoadData read page 1 through LoadFirstPage until OnCounted supplies the
    // real pager.
    FPager = THistoryPager();
    QString error;
    const std::vector<THistoryRow> first = FStore.LoadFirstPage(View(), &error);
    // The list offers a single page until the count arrives.
    FillPageList(*FCbbPage, first.empty() ? 0 : 1, 0);
    if (!error.isEmpty()) {
        FLbInfo->setText(CountText(0));
        FWebInfo->Clear();
        ReportError(error);
        return;
    }
    // With rows on show, the label says counting until OnCounted replaces it; with none, it
    // already shows zero, so no count is started below.
    FLbInfo->setText(first.empty() ? CountText(0) : CountingText);
    ShowPage(first, {});
    if (!first.empty())
        FCounter.Start(FStore.DataFile(), View());
}

void TfrmViewHistory::OnCounted(const THistoryPager& Pager, const QString& Error)
{
    if (!Error.isEmpty()) {
        FLbInfo->setText(CountText(0));
        ReportError(Error);
        return;
    }
    FPager = Pager;
    // The current index is passed on, so a page picked while counting stays selected, clamped if
    // it lies past the last page.
    FillPageList(*FCbbPage, FPager.PageCount(), FCbbPage->currentIndex());
    FLbInfo->setText(CountText(FPager.Count()));
}

void TfrmViewHistory::LoadData(int APageIndex)
{
    // In search mode the page comes from the hits in memory, not from the store.
    if (FInSearch) {
        ShowSearchPage(APageIndex);
        return;
    }
    QString error;
    // Before the count arrives the pager is empty (Count 0), so page 1 is read directly; every
    // other page goes through the pager.
    if (APageIndex == 1 && FPager.Count() == 0)
        ShowPage(FStore.LoadFirstPage(View(), &error), error);
    else
        ShowPage(FStore.LoadPage(FPager, APageIndex, &error), error);
}

void TfrmViewHistory::ShowPage(const std::vector<THistoryRow>& Page, const QString& Error)
{
    // Cleared even on error, so a failed load never leaves the previous page on show.
    FWebInfo->Clear();
    if (!Error.isEmpty()) {
        ReportError(Error);
        return;
    }
    for (const QString& entry : HistoryPageEntries(Page, FPolicy))
        WriteHtmlToWeb(*FWebInfo, entry, true, true);
}

void TfrmViewHistory::Search(const QString& Needle)
{
    // The normalized form is used both for the search and, through FNeedle, for highlighting.
    const QString needle = THistorySearch::Normalized(Needle);
    if (needle.isEmpty()) {
        ShowView();
        return;
    }
    // The view's count is no longer wanted once the window shows search results.
    FCounter.Cancel();
    FNeedle = needle;
    FInSearch = true;
    // Old hits go at once: a page change before the result arrives finds FSearch empty and shows
    // nothing.
    FSearch = {};
    FBtnBack->setVisible(true);
    // Clearing empties the view the window was opened on, which is not what is on show.
    FBtnClr->setEnabled(false);
    // The list stays empty until OnFound knows how many pages there are.
    FillPageList(*FCbbPage, 0, 0);
    FWebInfo->Clear();
    FLbInfo->setText(SearchingText);
    // A new Start abandons the previous search, so only this needle's result reaches OnFound.
    FSearcher.Start(FStore.DataFile(), needle, SearchLimit);
}

void TfrmViewHistory::ShowView()
{
    // Outside search mode, with no search awaited, the view on show is kept and nothing is
    // reloaded.
    if (FInSearch || IsSearching())
        ShowDataInfo();
}

void TfrmViewHistory::OnFound(const THistorySearchResult& Result, const QString& Error)
{
    if (!Error.isEmpty()) {
        // On error the label falls back to the text of an empty result.
        FLbInfo->setText(FoundText({}));
        ReportError(Error);
        return;
    }
    FSearch = Result;
    // The blocker in FillPageList suppresses the index signal, so page 1 is shown explicitly.
    FillPageList(*FCbbPage, PagesOf(FSearch.Hits.size()), 0);
    FLbInfo->setText(FoundText(FSearch));
    ShowSearchPage(1);
}

void TfrmViewHistory::ShowSearchPage(int PageIndex)
{
    FWebInfo->Clear();
    // PageIndex is one-based and clamped at 1: with a page size of 20, page 3 covers hits 40 to
    // 59.
    const size_t first = size_t(std::max(PageIndex - 1, 0)) * THistoryPager::PageSize;
    // A page past the end, or an empty result, leaves the view cleared.
    if (first >= FSearch.Hits.size())
        return;
    const size_t last = std::min(first + THistoryPager::PageSize, FSearch.Hits.size());
    const std::vector<THistoryHit> page(FSearch.Hits.begin() + first, FSearch.Hits.begin() + last);
    // FromUser is whatever the opening window passed (empty, or a room's owner): the partner of
    // a talk hit is whoever of its two ends is not the user whose history this is.
    for (const QString& entry : HistorySearchEntries(page, FNeedle, FStore.UserID()))
        WriteHtmlToWeb(*FWebInfo, entry, true, true);
}

QString TfrmViewHistory::ChooseFile(THistoryExportFormat Format)
{
    // FChooseFile, when set, replaces the save dialog. An empty path from either makes Export do
    // nothing.
    if (FChooseFile)
        return FChooseFile(Format);
    const bool html = Format == THistoryExportFormat::Html;
    return QFileDialog::getSaveFileName(
        this, QStringLiteral("导出聊天记录"),
        QDir::home().filePath(html ? QStringLiteral("聊天记录.html")
                                   : QStringLiteral("聊天记录.csv")),
        html ? QStringLiteral("网页文件 (*.html)") : QStringLiteral("CSV 文件 (*.csv)"));
}

void TfrmViewHistory::Export(THistoryExportFormat Format)
{
    // Only one export at a time, and none while a search is awaited, since FSearch is empty until
    // its result arrives.
    if (FExporting || IsSearching())
        return;
    const QString path = ChooseFile(Format);
    if (path.isEmpty())
        return;
    // Kept for the success message in OnExported.
    FExportPath = path;
    FLbInfo->setText(ExportingText);
    FBtnExport->setEnabled(false);
    FExporting = true;
    // In search mode the hits in memory are exported, reversed so the file lists them oldest
    // first, as the screen does.
    if (FInSearch) {
        std::vector<THistoryExportLine> lines;
        lines.reserve(FSearch.Hits.size());
        for (auto hit = FSearch.Hits.rbegin(); hit != FSearch.Hits.rend(); ++hit)
            lines.push_back(THistoryExport::FromHit(*hit, FStore.UserID()));
        const QString title = QStringLiteral("聊天记录搜索：") + FNeedle;
        // The lines, title and path are moved or copied into the job, so it reads nothing of the
        // window while writing.
        RunOneShotJob(
            this,
            [lines = std::move(lines), title, Format, path] {
                QString error;
                THistoryExport::ExportLines(lines, title, Format, path, &error);
                return error;
            },
            [this](const QString& Error) { OnExported(Error); });
        return;
    }
    // Waits for pending saves before the job reads the file, so rows handed to the store just now
    // are in the export.
    FStore.WaitForSaves();
    RunOneShotJob(
        this,
        [file = FStore.DataFile(), view = View(), Format, path] {
            QString error;
            THistoryExport::ExportView(file, view, QStringLiteral("聊天记录"), Format, path,
                                       &error);
            return error;
        },
        [this](const QString& Error) { OnExported(Error); });
}

void TfrmViewHistory::OnExported(const QString& Error)
{
    FExporting = false;
    FBtnExport->setEnabled(true);
    if (!Error.isEmpty()) {
        // On failure the label returns to what it showed before: the search summary or the row
        // count.
        FLbInfo->setText(FInSearch ? FoundText(FSearch) : CountText(FPager.Count()));
        ReportError(QStringLiteral("导出失败：") + Error);
        return;
    }
    FLbInfo->setText(QStringLiteral("已导出到 ") + FExportPath);
}

void TfrmViewHistory::ClearRecords()
{
    // A count still running would count rows about to be deleted. On success, ShowDataInfo reloads
    // the view, which is then empty.
    FCounter.Cancel();
    QString error;
    if (!FStore.ClearView(View(), &error)) {
        ReportError(error);
        return;
    }
    ShowDataInfo();
}

void TfrmViewHistory::ReportError(const QString& Text)
{
    // FOnError, when set, takes the place of the message box.
    if (FOnError)
        FOnError(Text);
    else
        QMessageBox::critical(this, QStringLiteral("错误"), Text);
}

// A turn of the wheel while the pointer happens to rest on the page list must not flip the
// page the user is reading.
bool TfrmViewHistory::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FCbbPage && Event->type() == QEvent::Wheel)
        return true;
    return QDialog::eventFilter(Watched, Event);
}
