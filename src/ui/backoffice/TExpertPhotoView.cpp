/*
 * Fetches a photo over HTTP and shows it scaled to the fixed 128-by-128 box. Each ShowPhoto aborts
 * the reply still pending, clears the box and keeps the newest reply in FReply. The finished
 * handler ignores any reply that is no longer FReply, and for the current one emits Shown whether
 * or not a picture was decoded.
 */
#include "ui/backoffice/TExpertPhotoView.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>

TExpertPhotoView::TExpertPhotoView(QWidget* Parent)
    : QLabel(Parent), FNet(new QNetworkAccessManager(this))
{
    setFixedSize(128, 128);
    setFrameShape(QFrame::Box);
    setAlignment(Qt::AlignCenter);
    setContextMenuPolicy(Qt::NoContextMenu);
    setTextFormat(Qt::PlainText);
}

bool TExpertPhotoView::HasPicture() const
{
    return !pixmap().isNull();
}

void TExpertPhotoView::ShowPhoto(const QString& Url)
{
    if (FReply)
        FReply->abort();
    FUrl = Url;
    clear();
    QNetworkRequest Request{QUrl(Url)};
    Request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // A transfer that stalls for 30 seconds is abandoned.
    Request.setTransferTimeout(30000);
    QNetworkReply* Reply = FNet->get(Request);
    FReply = Reply;
    // A photo is small; a server sending more is cut off rather than kept in memory.
    connect(Reply, &QNetworkReply::downloadProgress, Reply, [Reply](qint64 Received, qint64) {
        // Aborting makes the reply end with an error, so nothing is decoded and the box stays
        // empty.
        if (Received > MaxBytes)
            Reply->abort();
    });
    connect(Reply, &QNetworkReply::finished, this, [this, Reply] {
        // Deleted in every case, including replies that are no longer current.
        Reply->deleteLater();
        if (Reply != FReply)
            return;
        QImage Image;
        if (Reply->error() == QNetworkReply::NoError && Image.loadFromData(Reply->readAll()))
            setPixmap(QPixmap::fromImage(
                Image.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
        Q_EMIT Shown();
    });
}
