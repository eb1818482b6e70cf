#include "platform/htmlview/web/WebDownloads.h"

#include "platform/htmlview/web/WebDownloadWindow.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

TDownloadFolderPicker& Picker()
{
    static TDownloadFolderPicker Instance;
    return Instance;
}

QString AskFolder(QWebEngineDownloadRequest* Download)
{
    static QString Last = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QWidget* Parent = nullptr;
    if (QWebEngineView* View = QWebEngineView::forPage(Download->page()))
        Parent = View->window();
    const QString Folder = QFileDialog::getExistingDirectory(
        Parent, QStringLiteral("保存“%1”到").arg(Download->downloadFileName()), Last);
    if (!Folder.isEmpty())
        Last = Folder;
    return Folder;
}

// The engine drops a download that is not accepted before this returns, so the folder is asked
// for here, in a modal dialog.
void OnDownloadRequested(QWebEngineDownloadRequest* Download)
{
    const QString Folder = Picker() ? Picker()(Download->downloadFileName()) : AskFolder(Download);
    if (Folder.isEmpty() || !QFileInfo(Folder).isDir()) {
        Download->cancel();
        return;
    }
    // The engine makes the name unique in the new folder; nothing there is overwritten.
    Download->setDownloadDirectory(Folder);
    Download->accept();
    auto* Window = new WebDownloadWindow(Download);
    Window->show();
}

} // namespace

void WatchDownloads(QWebEngineProfile* Profile)
{
    static QList<QPointer<QWebEngineProfile>> Watched;
    Watched.removeAll(nullptr);
    if (!Profile || Watched.contains(Profile))
        return;
    Watched.append(Profile);
    QObject::connect(Profile, &QWebEngineProfile::downloadRequested, Profile, OnDownloadRequested);
}

void SetDownloadFolderPicker(TDownloadFolderPicker Picker)
{
    ::Picker() = std::move(Picker);
}
