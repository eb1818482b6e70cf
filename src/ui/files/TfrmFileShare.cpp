/*
 * Builds the shared-files window as a thin view over TFileShareSession. The session owns the rows,
 * the waiting and uploading state and the status text. It reports changes by signals: RowsChanged
 * rebuilds the list, the state signals run ApplyState, and StatusChanged feeds the status label.
 * Buttons, the context menu, double-click and Enter in the keyword box all call the same command
 * methods, which pass the selected row index to the session. SetToUserID must follow construction,
 * since it picks the owner, the caption and which change commands are shown.
 */
#include "ui/files/TfrmFileShare.h"

#include "net/TVekAppClient.h"
#include "ui/common/TTimerIntervals.h"
#include "ui/files/TFileShareDialogs.h"
#include "ui/files/TFileTypeIcons.h"
#include "ui/files/logic/FileShareRules.h"
#include "ui/files/logic/TFileShareSession.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column indexes in the order of the header labels; ColCount is their number.
enum TColumn
{
    ColName,
    ColSize,
    ColPwd,
    ColDate,
    ColMark,
    ColCount
};

// Refresh and wait intervals for the session, taken from the program's timer settings.
TFileShareSession::TTimings WindowTimings()
{
    return {TimerIntervals().FileShareRefresh, TimerIntervals().FileShareWait};
}

} // namespace

TfrmFileShare::TfrmFileShare(TVekAppClient& Client, IFileShareDialogs* Dialogs, QWidget* Parent)
    : QWidget(Parent, Qt::Window), FClient(Client)
{
    // Closing frees the window, and with it the session and any dialogs the window owns.
    setAttribute(Qt::WA_DeleteOnClose);
    if (!Dialogs) {
        // FOwnDialogs is declared before FSession, so members are destroyed in reverse order and
        // the session, which holds a reference to these dialogs, goes first.
        FOwnDialogs = std::make_unique<TFileShareDialogs>(this);
        Dialogs = FOwnDialogs.get();
    }
    FSession = std::make_unique<TFileShareSession>(FClient, *Dialogs, WindowTimings());
    BuildUi();
    connect(FSession.get(), &TFileShareSession::RowsChanged, this, &TfrmFileShare::ShowRows);
    connect(FSession.get(), &TFileShareSession::WaitingChanged, this, &TfrmFileShare::ApplyState);
    connect(FSession.get(), &TFileShareSession::UploadingChanged, this, &TfrmFileShare::ApplyState);
    // Connected after BuildUi because the status label must exist to receive the text.
    connect(FSession.get(), &TFileShareSession::StatusChanged, FStatusMessage, &QLabel::setText);
    // Sets the buttons and the wait panel for the session's starting state before any signal
    // arrives.
    ApplyState();
}

// Defaulted here, where TFileShareSession is a complete type, as the unique_ptr member needs for
// destruction.
TfrmFileShare::~TfrmFileShare() = default;

void TfrmFileShare::BuildUi()
{
    resize(720, 420);
    FListViewFile = new QTreeWidget;
    FListViewFile->setRootIsDecorated(false);
    FListViewFile->setSelectionMode(QAbstractItemView::SingleSelection);
    FListViewFile->setSelectionBehavior(QAbstractItemView::SelectRows);
    FListViewFile->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FListViewFile->setAlternatingRowColors(true);
    // Grid lines; a style sheet on items also needs its own selection colours.
    FListViewFile->setStyleSheet(QStringLiteral(
        "QTreeView::item { border-right: 1px solid #d8d8d8; border-bottom: 1px solid #d8d8d8; }"
        "QTreeView::item:selected { background: #cfe3f7; color: black; }"));
    FListViewFile->setHeaderLabels({QStringLiteral("文件名称"), QStringLiteral("文件大小"),
                                    QStringLiteral("加密"), QStringLiteral("上传时间"),
                                    QStringLiteral("备注")});
    // The header alignment matches the cell alignment set per row in ShowRows.
    FListViewFile->headerItem()->setTextAlignment(ColSize, Qt::AlignRight | Qt::AlignVCenter);
    FListViewFile->headerItem()->setTextAlignment(ColPwd, Qt::AlignCenter);
    FListViewFile->headerItem()->setTextAlignment(ColDate, Qt::AlignCenter);
    QHeaderView* header = FListViewFile->header();
    header->setStretchLastSection(true);
    // The time column is fixed: wide enough for a whole time stamp in this font.
    const int dateWidth =
        qMax(130, fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 24);
    // The remark column stretches to fill the rest, so 203 is only its starting width.
    for (const auto& [column, width] :
         {std::pair{ColName, 200}, std::pair{ColSize, 80}, std::pair{ColPwd, 50},
          std::pair{ColDate, dateWidth}, std::pair{ColMark, 203}})
        FListViewFile->setColumnWidth(column, width);
    // Users cannot resize the time column; the others can.
    header->setSectionResizeMode(ColDate, QHeaderView::Fixed);
    FListViewFile->setContextMenuPolicy(Qt::CustomContextMenu);
    // A change of selection enables or disables the row commands.
    connect(FListViewFile, &QTreeWidget::itemSelectionChanged, this, &TfrmFileShare::ApplyState);
    // A double-click first selects the row, so Download acts on the clicked file.
    connect(FListViewFile, &QTreeWidget::itemDoubleClicked, this, [this] { Download(); });
    connect(FListViewFile, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { FMenu->popup(FListViewFile->viewport()->mapToGlobal(At)); });

    auto* statusBar = new QFrame;
    statusBar->setFrameShape(QFrame::StyledPanel);
    BuildStatusBar(statusBar);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);
    layout->addWidget(BuildToolRow());
    layout->addWidget(FListViewFile, 1);
    layout->addWidget(statusBar);

    // A child of the window but outside the layout, so it floats over the list. PlaceWaitPanel
    // centres it and ApplyState shows it.
    FPlWait = new QLabel(QStringLiteral("正在向服务器发送请求请等待！"), this);
    FPlWait->setTextFormat(Qt::PlainText);
    FPlWait->setAlignment(Qt::AlignCenter);
    FPlWait->setFrameShape(QFrame::Box);
    FPlWait->setStyleSheet(QStringLiteral("background: #fffbe6; padding: 12px;"));
    FPlWait->adjustSize();
    FPlWait->hide();
    // Built last, once the slots it calls into are wired.
    BuildMenu();
}

QWidget* TfrmFileShare::BuildToolRow()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    FBtnDownload = new QPushButton(QStringLiteral("下载"));
    FBtnEdit = new QPushButton(QStringLiteral("编辑"));
    FBtnDelete = new QPushButton(QStringLiteral("删除"));
    FBtnUpload = new QPushButton(QStringLiteral("上传"));
    FEdtKeyWord = new QLineEdit;
    FBtnSearch = new QPushButton(QStringLiteral("搜索"));
    FBtnRefresh = new QPushButton(QStringLiteral("刷新"));
    for (QPushButton* button : {FBtnDownload, FBtnEdit, FBtnDelete, FBtnUpload})
        layout->addWidget(button);
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("关键字")));
    layout->addWidget(FEdtKeyWord);
    layout->addWidget(FBtnSearch);
    layout->addWidget(FBtnRefresh);
    connect(FBtnDownload, &QPushButton::clicked, this, &TfrmFileShare::Download);
    connect(FBtnEdit, &QPushButton::clicked, this, &TfrmFileShare::Edit);
    connect(FBtnDelete, &QPushButton::clicked, this, &TfrmFileShare::Delete);
    connect(FBtnUpload, &QPushButton::clicked, this, &TfrmFileShare::Upload);
    connect(FBtnSearch, &QPushButton::clicked, this, &TfrmFileShare::Search);
    // Enter in the keyword box searches just as the button does.
    connect(FEdtKeyWord, &QLineEdit::returnPressed, this, &TfrmFileShare::Search);
    connect(FBtnRefresh, &QPushButton::clicked, this, &TfrmFileShare::Refresh);
    return row;
}

void TfrmFileShare::BuildStatusBar(QWidget* Bar)
{
    auto* layout = new QHBoxLayout(Bar);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* caption = new QLabel(QStringLiteral("状态:"));
    caption->setFixedWidth(40);
    FStatusMessage = new QLabel;
    FStatusMessage->setTextFormat(Qt::PlainText);
    FStatusMessage->setMinimumWidth(200);
    // An empty fixed 50-pixel label keeps a gap at the right end of the status bar.
    auto* spare = new QLabel;
    spare->setFixedWidth(50);
    layout->addWidget(caption);
    layout->addWidget(FStatusMessage, 1);
    layout->addWidget(spare);
}

void TfrmFileShare::BuildMenu()
{
    FMenu = new QMenu(this);
    // Each action calls the same method as its button, so both paths behave alike.
    FActDownload = FMenu->addAction(QStringLiteral("下载"), this, &TfrmFileShare::Download);
    FActEdit = FMenu->addAction(QStringLiteral("编辑"), this, &TfrmFileShare::Edit);
    FActDelete = FMenu->addAction(QStringLiteral("删除"), this, &TfrmFileShare::Delete);
    FMenu->addSeparator();
    FActUpload = FMenu->addAction(QStringLiteral("上传"), this, &TfrmFileShare::Upload);
    FMenu->addSeparator();
    FActRefresh = FMenu->addAction(QStringLiteral("刷新"), this, &TfrmFileShare::Refresh);
}

void TfrmFileShare::SetToUserID(const QString& UserID)
{
    // The session is told first, so Caption and Rights describe the new owner. Commands the rights
    // forbid are hidden on both the buttons and the menu.
    FSession->SetToUserID(UserID);
    setWindowTitle(FSession->Caption());
    const TFileShareRights rights = FSession->Rights();
    FBtnUpload->setVisible(rights.Upload);
    FBtnEdit->setVisible(rights.Edit);
    FBtnDelete->setVisible(rights.Delete);
    FActUpload->setVisible(rights.Upload);
    FActEdit->setVisible(rights.Edit);
    FActDelete->setVisible(rights.Delete);
    ApplyState();
}

QString TfrmFileShare::ToUserID() const
{
    return FSession->ToUserID();
}

int TfrmFileShare::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = FListViewFile->selectedItems();
    // The list is flat, so the top-level index is the row index in the session's rows.
    return selected.isEmpty() ? -1 : FListViewFile->indexOfTopLevelItem(selected.first());
}

QString TfrmFileShare::StatusMessage() const
{
    return FStatusMessage->text();
}

void TfrmFileShare::ShowRows()
{
    // The selection follows its file through a rebuild of the list.
    const int selected = SelectedRow();
    const int selectedID =
        selected >= 0 && selected < FSession->Rows().size() ? FSession->Rows()[selected].ID : 0;
    // Clearing deletes every item and the selection with them.
    FListViewFile->clear();
    for (const TFileItem& file : FSession->Rows()) {
        // QTreeWidget items show their text as plain text.
        auto* item = new QTreeWidgetItem(FListViewFile);
        // Only the last path part of the server's name is shown.
        item->setText(ColName, FileNamePart(file.FileName));
        item->setIcon(ColName, FileTypeIcon(FileIconIndex(file.FileName)));
        // The size is shown as the raw number the session holds.
        item->setText(ColSize, QString::number(file.FileSize));
        item->setTextAlignment(ColSize, Qt::AlignRight | Qt::AlignVCenter);
        // Shows 是 or 否 by whether the file has a password; the password itself is never shown.
        item->setText(ColPwd, PasswordFlagText(file.Pwd));
        item->setTextAlignment(ColPwd, Qt::AlignCenter);
        item->setText(ColDate, file.Date);
        item->setTextAlignment(ColDate, Qt::AlignCenter);
        item->setText(ColMark, file.Mark);
        if (selectedID != 0 && file.ID == selectedID)
            item->setSelected(true);
    }
    // The selection may have changed, so the row commands are rechecked.
    ApplyState();
}

void TfrmFileShare::ApplyState()
{
    const bool waiting = FSession->IsWaiting();
    // The menu is a second way to every command: it follows the buttons.
    const bool idle = !FSession->IsBusy();
    const bool hasRow = SelectedRow() >= 0;
    for (QPushButton* button : {FBtnUpload, FBtnSearch, FBtnRefresh})
        button->setEnabled(idle);
    for (QAction* action : {FActUpload, FActRefresh})
        action->setEnabled(idle);
    for (QPushButton* button : {FBtnDownload, FBtnEdit, FBtnDelete})
        button->setEnabled(idle && hasRow);
    for (QAction* action : {FActDownload, FActEdit, FActDelete})
        action->setEnabled(idle && hasRow);
    // The panel shows only while waiting, and it is re-centred and raised above the list each
    // time.
    FPlWait->setVisible(waiting);
    if (waiting) {
        PlaceWaitPanel();
        FPlWait->raise();
    }
}

void TfrmFileShare::PlaceWaitPanel()
{
    FPlWait->adjustSize();
    // For example, a 720 by 420 window with a 300 by 50 panel puts it at 210, 185.
    FPlWait->move((width() - FPlWait->width()) / 2, (height() - FPlWait->height()) / 2);
}

void TfrmFileShare::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // Re-centres even when hidden, so the panel is in place when it next appears.
    PlaceWaitPanel();
}

void TfrmFileShare::Download()
{
    // The index goes to the session as is, -1 when no row is selected.
    FSession->Download(SelectedRow());
}

void TfrmFileShare::Edit()
{
    FSession->Edit(SelectedRow());
}

void TfrmFileShare::Delete()
{
    FSession->Delete(SelectedRow());
}

void TfrmFileShare::Upload()
{
    FSession->Upload();
}

void TfrmFileShare::Search()
{
    // If the session refuses the search, focus returns to the keyword box.
    if (!FSession->Search(FEdtKeyWord->text()))
        FEdtKeyWord->setFocus();
}

void TfrmFileShare::Refresh()
{
    FSession->Refresh();
}
