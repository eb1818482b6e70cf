#include "TfrmViewHistory.h"

#include "HistoryPageEntries.h"
#include "history/TDataManage.h"
#include "platform/htmlview/HtmlView.h"
#include "platform/htmlview/HtmlViewFunctions.h"
#include "platform/htmlview/RichHtmlView.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString CountText(int Count)
{
    return QStringLiteral("共有%1条数据.").arg(Count);
}

const QString CountingText = QStringLiteral("正在统计数据...");

void FillPageList(QComboBox& List, int PageCount, int Current)
{
    QStringList pages;
    pages.reserve(PageCount);
    for (int page = 1; page <= PageCount; ++page)
        pages << QString::number(page);
    const QSignalBlocker blocker(&List);
    List.clear();
    List.addItems(pages);
    List.setCurrentIndex(pages.isEmpty() ? -1 : qBound(0, Current, int(pages.size()) - 1));
}

void ShowModal(TfrmViewHistory& Form)
{
    Form.ShowDataInfo();
    Form.exec();
}

} // namespace

TfrmViewHistory::TfrmViewHistory(TDataManage& Store, std::unique_ptr<HtmlView> View,
                                 QWidget* Parent)
    : QDialog(Parent), FStore(Store), FWebInfo(std::move(View))
{
    if (!FWebInfo)
        FWebInfo = std::make_unique<RichHtmlView>();
    BuildLayout();
    FWebInfo->SetOnDocumentComplete([this](const QString&) {
        FWebInfo->SetBodyBorder(QStringLiteral("none"));
        FWebInfo->SetBodyMargin(QStringLiteral("0px"));
    });
    FWebInfo->Navigate(QStringLiteral("about:blank"));
    connect(&FCounter, &THistoryCounter::Counted, this, &TfrmViewHistory::OnCounted);
}

// The view goes first, while the window it sits in is still whole.
TfrmViewHistory::~TfrmViewHistory()
{
    FWebInfo.reset();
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
    if (QWidget* web = FWebInfo->Widget()) {
        web->setObjectName(QStringLiteral("WebInfo"));
        layout->addWidget(web, 1);
    } else {
        layout->addStretch(1);
    }
    layout->addWidget(plBottom);

    connect(FCbbPage, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (Index >= 0)
            LoadData(Index + 1);
    });
    connect(FBtnClr, &QPushButton::clicked, this, &TfrmViewHistory::ClearRecords);
    connect(FBtnClose, &QPushButton::clicked, this, &QDialog::close);
}

void TfrmViewHistory::ShowRoomHistory(const QString& DeptID, int RoomID, const QString& FromUser,
                                      THistoryType HistoryType, QWidget* Parent)
{
    if (!DataManage())
        return;
    TfrmViewHistory form(*DataManage(), nullptr, Parent);
    form.SetDeptID(DeptID);
    form.SetRoomID(RoomID);
    form.SetFromUser(FromUser);
    form.SetHistoryType(HistoryType);
    ShowModal(form);
}

void TfrmViewHistory::ShowTalkHistory(const QString& FromUser, const QString& ToUser,
                                      THistoryType HistoryType, QWidget* Parent)
{
    if (!DataManage())
        return;
    TfrmViewHistory form(*DataManage(), nullptr, Parent);
    form.SetFromUser(FromUser);
    form.SetToUser(ToUser);
    form.SetHistoryType(HistoryType);
    ShowModal(form);
}

THistoryView TfrmViewHistory::View() const
{
    return {FHistoryType, FRoomID, FDeptID, FFromUser, FToUser};
}

void TfrmViewHistory::ShowDataInfo()
{
    FCounter.Cancel();
    FPager = THistoryPager();
    QString error;
    const std::vector<THistoryRow> first = FStore.LoadFirstPage(View(), &error);
    FillPageList(*FCbbPage, first.empty() ? 0 : 1, 0);
    if (!error.isEmpty()) {
        FLbInfo->setText(CountText(0));
        FWebInfo->Clear();
        ReportError(error);
        return;
    }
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
    FillPageList(*FCbbPage, FPager.PageCount(), FCbbPage->currentIndex());
    FLbInfo->setText(CountText(FPager.Count()));
}

void TfrmViewHistory::LoadData(int APageIndex)
{
    QString error;
    if (APageIndex == 1 && FPager.Count() == 0)
        ShowPage(FStore.LoadFirstPage(View(), &error), error);
    else
        ShowPage(FStore.LoadPage(FPager, APageIndex, &error), error);
}

void TfrmViewHistory::ShowPage(const std::vector<THistoryRow>& Page, const QString& Error)
{
    FWebInfo->Clear();
    if (!Error.isEmpty()) {
        ReportError(Error);
        return;
    }
    for (const QString& entry : HistoryPageEntries(Page))
        WriteHtmlToWeb(*FWebInfo, entry, true, true);
}

void TfrmViewHistory::ClearRecords()
{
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
