#pragma once

#include "tools/TInfoPages.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QFrame;
class QProgressBar;
class QToolBar;
class QVBoxLayout;
class WebHtmlView;

// A web page of the service or an outside portal in a tab (or a room's dialog): the engine
// view, made when the page first shows, with the page's tool bar, loading indicator and rule
// for links that want a new window.
class TfrmInfoPage : public QWidget
{
    Q_OBJECT

public:
    // An empty Address means the page's host setting is missing; the page says which to fill.
    // Caption names a page whose caption is not fixed (a room's pages); the kind's tab caption
    // otherwise.
    TfrmInfoPage(const TInfoPageKind& Kind, QString Address, TInfoViewer Viewer,
                 QWidget* Parent = nullptr, const QString& Caption = {});

    // The room's class notes or box, as a modal dialog over the room window.
    static void ExecRoomPage(TInfoPage Page, const QString& Caption, const QString& Address,
                             const TInfoViewer& Viewer, QWidget* Parent);

    QString Address() const { return FAddress; }
    // Null until the page has shown.
    WebHtmlView* View() const;
    QAction* ToolAction(const QString& Caption) const;
    bool LoadingShown() const;
    // The caption the home button and the missing-host note use.
    QString Caption() const { return FCaption; }

protected:
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void BuildToolBar();
    void CreateView();
    void ShowMissingHost();
    void OnNewWindow(const QString& Url, bool& Cancel);
    void OnProgress(int Progress, int ProgressMax);
    void LoadDone();
    void PlacePanel();

    const TInfoPageKind& FKind;
    QString FAddress;
    TInfoViewer FViewer;
    QString FCaption;
    TBottomProgress FProgress;
    QVBoxLayout* FLayout = nullptr;
    QToolBar* FTools = nullptr;
    QAction* FBack = nullptr;
    QAction* FForward = nullptr;
    QPointer<WebHtmlView> FView;
    QProgressBar* FBar = nullptr; // along the bottom
    QFrame* FPanel = nullptr;     // "Loading..." over the page
    QProgressBar* FPanelBar = nullptr;
    bool FStarted = false;
};
