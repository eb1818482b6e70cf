/*
 * Shows one engine download in a small top-level window and keeps it in step through the request's
 * signals. Byte counts drive ShowProgress; the finished signal drives ShowEnd, which writes the
 * final text and turns the button into a close button. FDownload is a guarded pointer, so both do
 * nothing once the request is gone. StateText and Percent read back what is shown.
 */
#include "platform/htmlview/web/WebDownloadWindow.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>

WebDownloadWindow::WebDownloadWindow(QWebEngineDownloadRequest* Download, QWidget* Parent)
    : QWidget(Parent, Qt::Window), FDownload(Download)
{
    setObjectName(QStringLiteral("WebDownload"));
    // The window deletes itself when closed; no other object owns it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("下载文件"));
    auto* Layout = new QVBoxLayout(this);
    auto* Name =
        new QLabel(QDir(Download->downloadDirectory()).filePath(Download->downloadFileName()));
    // Plain text, so a file name containing markup is shown literally.
    Name->setTextFormat(Qt::PlainText);
    Layout->addWidget(Name);
    FBar = new QProgressBar;
    FBar->setMinimumWidth(360);
    Layout->addWidget(FBar);
    FState = new QLabel;
    FState->setTextFormat(Qt::PlainText);
    Layout->addWidget(FState);
    FButton = new QPushButton(QStringLiteral("取消"));
    Layout->addWidget(FButton, 0, Qt::AlignRight);
    // While running the button cancels, and the finished signal then updates the window; after the
    // end it closes.
    connect(FButton, &QPushButton::clicked, this, [this] {
        if (FDownload && !FDownload->isFinished())
            FDownload->cancel();
        else
            close();
    });
    connect(Download, &QWebEngineDownloadRequest::receivedBytesChanged, this,
            &WebDownloadWindow::ShowProgress);
    connect(Download, &QWebEngineDownloadRequest::totalBytesChanged, this,
            &WebDownloadWindow::ShowProgress);
    connect(Download, &QWebEngineDownloadRequest::isFinishedChanged, this,
            &WebDownloadWindow::ShowEnd);
    // A request that finished before the window existed has already sent its finished signal, so
    // its end is shown here.
    ShowProgress();
    if (Download->isFinished())
        ShowEnd();
}

QString WebDownloadWindow::StateText() const
{
    return FState->text();
}

int WebDownloadWindow::Percent() const
{
    return FBar->value();
}

void WebDownloadWindow::ShowProgress()
{
    if (!FDownload || FDownload->isFinished())
        return;
    const qint64 Total = FDownload->totalBytes();
    // An unknown length (0 or less) turns the bar busy with a 0..0 range; otherwise integer
    // percent, e.g. 512 of 2048 bytes gives 25.
    if (Total > 0) {
        FBar->setRange(0, 100);
        FBar->setValue(int(FDownload->receivedBytes() * 100 / Total));
        FState->setText(QStringLiteral("已下载 %1 / %2 KB")
                            .arg(FDownload->receivedBytes() / 1024)
                            .arg(Total / 1024));
    } else {
        FBar->setRange(0, 0);
        FState->setText(QStringLiteral("已下载 %1 KB").arg(FDownload->receivedBytes() / 1024));
    }
}

void WebDownloadWindow::ShowEnd()
{
    if (!FDownload)
        return;
    // The range is reset in case the bar was busy; a cancelled or failed download keeps its last
    // value.
    FBar->setRange(0, 100);
    switch (FDownload->state()) {
    case QWebEngineDownloadRequest::DownloadCompleted:
        FBar->setValue(100);
        FState->setText(QStringLiteral("下载完成！"));
        break;
    case QWebEngineDownloadRequest::DownloadCancelled:
        FState->setText(QStringLiteral("下载已取消。"));
        break;
    default:
        FState->setText(QStringLiteral("下载文件失败：") + FDownload->interruptReasonString());
        break;
    }
    FButton->setText(QStringLiteral("关闭"));
}
