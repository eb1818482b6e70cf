/*
 * Shows one web page in a widget. The constructor picks the caption and builds the tool bar and a
 * hidden loading indicator from the page kind, but the engine view is only made at the first show.
 * From then on the view's callbacks drive the widget: command-state changes enable Back and
 * Forward, progress moves the bar or panel, a finished document hides them, and a new-window
 * request follows the kind's rule. An empty address never gets a view; a note naming the missing
 * host setting shows instead.
 */
#include "ui/tools/TfrmInfoPage.h"

#include "platform/htmlview/web/WebHtmlView.h"

#include <QAction>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
QString ChatLogAddress(const QString& Address, const QString& Page)
{
    // Both chat-record pages live beside the first one.
    return Address.left(Address.lastIndexOf(u'/') + 1) + Page;
}
} // namespace

// FKind holds a reference, so Kind must outlive the widget. The caption is the given caption
// first, then the kind's tab caption, then its window caption; the window title skips the tab
// caption.
TfrmInfoPage::TfrmInfoPage(const TInfoPageKind& Kind, QString Address, TInfoViewer Viewer,
                           QWidget* Parent, const QString& Caption)
    : QWidget(Parent), FKind(Kind), FAddress(std::move(Address)), FViewer(std::move(Viewer)),
      FCaption(!Caption.isEmpty()           ? Caption
               : !Kind.TabCaption.isEmpty() ? Kind.TabCaption
                                            : Kind.WindowCaption)
{
    setWindowTitle(Caption.isEmpty() ? Kind.WindowCaption : Caption);
    setAttribute(Qt::WA_DeleteOnClose);
    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);
    if (Kind.Tools != TPageTools::None)
        BuildToolBar();
    // The bottom bar has no parent until CreateView adds it below the view. The panel is a child
    // laid over the page and is positioned by PlacePanel.
    if (Kind.Loading == TLoadingStyle::Bar) {
        FBar = new QProgressBar;
        FBar->setObjectName(QStringLiteral("ProgressBar"));
        FBar->setMaximumHeight(12);
        FBar->setTextVisible(false);
        FBar->hide();
    } else if (Kind.Loading == TLoadingStyle::Panel) {
        FPanel = new QFrame(this);
        FPanel->setObjectName(QStringLiteral("LoadingPanel"));
        FPanel->setFrameShape(QFrame::Box);
        FPanel->setAutoFillBackground(true);
        auto* PanelLayout = new QVBoxLayout(FPanel);
        PanelLayout->addWidget(new QLabel(QStringLiteral("Loading...")), 0, Qt::AlignCenter);
        FPanelBar = new QProgressBar;
        FPanelBar->setFixedWidth(240);
        PanelLayout->addWidget(FPanelBar, 0, Qt::AlignCenter);
        FPanel->hide();
    }
}

void TfrmInfoPage::BuildToolBar()
{
    FTools = new QToolBar;
    FTools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FLayout->addWidget(FTools);
    // Go ignores an empty address and does nothing until the view exists, so tool buttons pressed
    // before the first show have no effect.
    const auto Go = [this](const QString& Address) {
        if (FView && !Address.isEmpty())
            FView->Navigate(Address);
    };
    // A chat-log page gets only the two record buttons and no Back or Forward, so FBack and
    // FForward stay null there.
    if (FKind.Tools == TPageTools::ChatLog) {
        FTools->addAction(QStringLiteral(" 在线交流记录"), this, [this, Go] {
            Go(ChatLogAddress(FAddress, QStringLiteral("chatquery.aspx")));
        });
        FTools->addAction(QStringLiteral(" 专家课堂记录"), this, [this, Go] {
            Go(ChatLogAddress(FAddress, QStringLiteral("roomquery.aspx")));
        });
        return;
    }
    FTools->addAction(u' ' + FCaption, this, [this, Go] { Go(FAddress); });
    FBack = FTools->addAction(QStringLiteral(" 返回"), this, [this] {
        if (FView)
            FView->GoBack();
    });
    FForward = FTools->addAction(QStringLiteral(" 前进"), this, [this] {
        if (FView)
            FView->GoForward();
    });
    FTools->addAction(QStringLiteral(" 刷新"), this, [this] {
        if (FView)
            FView->Refresh();
    });
    FTools->addAction(QStringLiteral(" 停止"), this, [this] {
        if (FView)
            FView->Stop();
    });
    // Both start disabled; the view's command-state callback enables them once there is history to
    // move through.
    FBack->setEnabled(false);
    FForward->setEnabled(false);
}

void TfrmInfoPage::ExecRoomPage(TInfoPage Page, const QString& Caption, const QString& Address,
                                const TInfoViewer& Viewer, QWidget* Parent)
{
    QDialog Dialog(Parent);
    Dialog.setWindowTitle(Caption);
    Dialog.resize(900, 640);
    auto* Layout = new QVBoxLayout(&Dialog);
    Layout->setContentsMargins(0, 0, 0, 0);
    auto* Content = new TfrmInfoPage(InfoPages::Kind(Page), Address, Viewer, nullptr, Caption);
    // Delete-on-close, set by the constructor, is turned off here. The page becomes a child of
    // Dialog through the layout and is deleted with it when Dialog leaves scope after exec
    // returns.
    Content->setAttribute(Qt::WA_DeleteOnClose, false);
    Layout->addWidget(Content);
    Dialog.exec();
}

WebHtmlView* TfrmInfoPage::View() const
{
    return FView;
}

// Compares the whole action text, including the leading space each caption carries, such as " 刷新".
QAction* TfrmInfoPage::ToolAction(const QString& Caption) const
{
    if (!FTools)
        return nullptr;
    for (QAction* Action : FTools->actions())
        if (Action->text() == Caption)
            return Action;
    return nullptr;
}

bool TfrmInfoPage::LoadingShown() const
{
    return (FBar && FBar->isVisible()) || (FPanel && FPanel->isVisible());
}

// The view is made only once, at the first show, so a tab that is never shown never loads; later
// shows do nothing more.
void TfrmInfoPage::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (FStarted)
        return;
    FStarted = true;
    if (FAddress.isEmpty())
        ShowMissingHost();
    else
        CreateView();
}

void TfrmInfoPage::CreateView()
{
    FView = new WebHtmlView;
    FView->SetSilent(FKind.Silent);
    if (!FKind.NoContextMenu)
        FView->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Every script request to close the window is cancelled, so a page cannot close the engine
    // view.
    FView->SetOnWindowClosing([](bool& Cancel) { Cancel = true; });
    FView->SetOnCommandStateChange([this](int Command, bool Enabled) {
        // Any command other than CmdBack is taken as Forward. On a chat-log page both actions are
        // null and nothing changes.
        if (QAction* Action = Command == HtmlView::CmdBack ? FBack : FForward)
            Action->setEnabled(Enabled);
    });
    FView->SetOnProgressChange([this](int Progress, int Max) { OnProgress(Progress, Max); });
    FView->SetOnDocumentComplete([this](const QString&) { LoadDone(); });
    FView->SetOnNewWindow([this](const QString& Url, bool& Cancel) { OnNewWindow(Url, Cancel); });
    // Stretch 1 gives the view all spare height; the bar is added after it so it sits along the
    // bottom.
    FLayout->addWidget(FView, 1);
    if (FBar)
        FLayout->addWidget(FBar);
    // Raised again because the view was just added and would otherwise cover the panel.
    if (FPanel)
        FPanel->raise();
    FView->Navigate(FAddress);
}

void TfrmInfoPage::ShowMissingHost()
{
    auto* Note = new QLabel(
        QStringLiteral(
            "“%1”的网址尚未设置。\n请在程序目录的 TVOption.ini 中填写 %2，然后重新打开本页。")
            .arg(FCaption, InfoPages::HostSettingName(FKind.Host)));
    Note->setObjectName(QStringLiteral("MissingHost"));
    // Plain text keeps the caption and the setting name from being read as markup.
    Note->setTextFormat(Qt::PlainText);
    Note->setAlignment(Qt::AlignCenter);
    FLayout->addWidget(Note, 1);
}

void TfrmInfoPage::OnNewWindow(const QString& Url, bool& Cancel)
{
    switch (FKind.NewWindow) {
    // Default leaves Cancel untouched, so the engine opens its own window.
    case TNewWindowRule::Default:
        return;
    case TNewWindowRule::FollowActiveLink:
        // Only a link the user just used is followed; a window a script opens goes nowhere.
        Cancel = true;
        // The callback captures a copy of the QPointer, so if the view is gone by the time the
        // href arrives, the callback does nothing.
        FView->RequestActiveElementHref([View = FView](const QString& Href) {
            if (View && !Href.isEmpty())
                View->Navigate(Href);
        });
        return;
    case TNewWindowRule::RewriteDownloadLinks:
        const QString Followed = InfoPages::RewriteDownloadLink(Url, FViewer);
        // An empty result means the rewrite gave no address for this link, and the engine's
        // default handling applies.
        if (Followed.isEmpty())
            return;
        // The same view downloads it; a second window would fetch it again without the key.
        Cancel = true;
        FView->Navigate(Followed);
        return;
    }
}

void TfrmInfoPage::OnProgress(int Progress, int ProgressMax)
{
    // With a bar, TBottomProgress decides the percent and the visibility. With a panel the percent
    // is Progress*100/Max, so 30 of 120 gives 25 and the panel shows; a Max of 0 counts as 100 and
    // hides it.
    if (FBar) {
        FProgress.Report(Progress, ProgressMax);
        FBar->setValue(FProgress.Percent());
        FBar->setVisible(FProgress.Visible());
    } else if (FPanel) {
        const int Percent = ProgressMax > 0 ? Progress * 100 / ProgressMax : 100;
        FPanelBar->setValue(Percent);
        FPanel->setVisible(Percent < 100);
        PlacePanel();
    }
}

// Hides both indicators whatever the last progress report said, and tells FProgress the load has
// ended.
void TfrmInfoPage::LoadDone()
{
    FProgress.LoadDone();
    if (FBar)
        FBar->hide();
    if (FPanel)
        FPanel->hide();
}

void TfrmInfoPage::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    PlacePanel();
}

void TfrmInfoPage::PlacePanel()
{
    // The panel takes the view's rectangle on every progress report and resize, so it covers
    // exactly the page. Before the view exists there is nothing to cover.
    if (!FPanel || !FView)
        return;
    FPanel->setGeometry(FView->geometry());
    FPanel->raise();
}
