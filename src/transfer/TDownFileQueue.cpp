#include "TDownFileQueue.h"

#include "core/DebugOutput.h"

#include <QMutexLocker>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

namespace {

// Enough to keep the network busy, small enough that a large file never sits in memory.
constexpr qint64 ReadBufferSize = 256 * 1024;

} // namespace

TDownFileQueue::TDownFileQueue(QObject* Parent) : QObject(Parent)
{
    // A redirect would let whoever answers decide where the bytes come from.
    FHttp.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

TDownFileQueue::~TDownFileQueue()
{
    Terminate();
}

void TDownFileQueue::AddTask(std::unique_ptr<TDownTaskItem> ADownTaskItem)
{
    {
        QMutexLocker lock(&FLock);
        FTaskList.push_back(std::move(ADownTaskItem));
    }
    QMetaObject::invokeMethod(this, &TDownFileQueue::StartNext, Qt::QueuedConnection);
}

void TDownFileQueue::Terminate()
{
    {
        QMutexLocker lock(&FLock);
        FTaskList.clear();
    }
    if (FReply) {
        // An aborted reply reports finished at once; this task is over already.
        FReply->disconnect(this);
        FReply->abort();
        FReply->deleteLater();
    }
    FFile.reset();
    FCurrent.reset();
}

void TDownFileQueue::StartNext()
{
    while (!FCurrent) {
        {
            QMutexLocker lock(&FLock);
            if (FTaskList.empty())
                return;
            FCurrent = std::move(FTaskList.front());
            FTaskList.pop_front();
        }
        if (!BeginTask(*FCurrent))
            EndTask(false);
    }
}

bool TDownFileQueue::BeginTask(const TDownTaskItem& Task)
{
    const QUrl url(Task.URL);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        LogWarning(lcTransfer(),
                   QStringLiteral("download refused, not an HTTP address: ") + Task.URL);
        return false;
    }
    FFile = std::make_unique<QSaveFile>(Task.SaveName);
    if (!FFile->open(QIODevice::WriteOnly)) {
        LogWarning(lcTransfer(), QStringLiteral("download not saved, cannot write %1: %2")
                                     .arg(Task.SaveName, FFile->errorString()));
        return false;
    }
    FMaxProgress = 0;
    FWritten = 0;
    FLastPercent = -1;
    FWriteFailed = false;
    FReply = FHttp.get(QNetworkRequest(url));
    FReply->setReadBufferSize(ReadBufferSize);
    connect(FReply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant length = FReply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && Oversized(length.toLongLong()))
            Refuse(QStringLiteral("announces %1 bytes").arg(length.toLongLong()));
    });
    connect(FReply, &QNetworkReply::readyRead, this, &TDownFileQueue::OnReadyRead);
    connect(FReply, &QNetworkReply::downloadProgress, this, &TDownFileQueue::OnProgress);
    connect(FReply, &QNetworkReply::finished, this, &TDownFileQueue::OnFinished);
    return true;
}

void TDownFileQueue::OnReadyRead()
{
    const QByteArray chunk = FReply->readAll();
    if (FWriteFailed)
        return;
    if (Oversized(FWritten + chunk.size())) {
        Refuse(QStringLiteral("sends more than %1 bytes").arg(FCurrent->MaxSize));
        return;
    }
    if (FFile->write(chunk) != chunk.size()) {
        FWriteFailed = true;
        LogWarning(lcTransfer(), QStringLiteral("download not saved, cannot write %1: %2")
                                     .arg(FCurrent->SaveName, FFile->errorString()));
        FReply->abort();
        return;
    }
    FWritten += chunk.size();
}

bool TDownFileQueue::Oversized(qint64 Length) const
{
    return FCurrent->MaxSize >= 0 && Length > FCurrent->MaxSize;
}

void TDownFileQueue::Refuse(const QString& Why)
{
    if (FWriteFailed)
        return;
    FWriteFailed = true;
    LogWarning(lcTransfer(), QStringLiteral("download refused: %1 %2").arg(FCurrent->URL, Why));
    FReply->abort();
}

void TDownFileQueue::OnProgress(qint64 Received, qint64 Total)
{
    FMaxProgress = Total;
    if (FMaxProgress <= 0)
        return;
    const int percent = static_cast<int>((Received * 100 + FMaxProgress - 1) / FMaxProgress);
    if (percent != FLastPercent) {
        FLastPercent = percent;
        Q_EMIT DownloadProgress(percent);
    }
}

void TDownFileQueue::OnFinished()
{
    OnReadyRead();
    const bool ok = ReplyComplete() && FFile->commit();
    if (!ok && !FWriteFailed)
        LogWarning(
            lcTransfer(),
            QStringLiteral("download failed: %1: %2").arg(FCurrent->URL, FReply->errorString()));
    FReply->deleteLater();
    EndTask(ok);
    StartNext();
}

// Qt does not always call a connection closed before the announced length an error, so the
// byte count is checked as well.
bool TDownFileQueue::ReplyComplete() const
{
    if (FWriteFailed || FReply->error() != QNetworkReply::NoError)
        return false;
    const int status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return false;
    const QVariant length = FReply->header(QNetworkRequest::ContentLengthHeader);
    return !length.isValid() || length.toLongLong() == FWritten;
}

void TDownFileQueue::EndTask(bool Ok)
{
    const QString saveName = FCurrent->SaveName;
    FFile.reset();
    FCurrent.reset();
    Q_EMIT DownloadDone(saveName, Ok);
}
