#pragma once

#include "transfer/TDownTaskItem.h"

#include <QMutex>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <deque>
#include <memory>

class QNetworkReply;
class QSaveFile;

// Fetches queued files over HTTP one after the other, oldest first. The network access manager
// does the waiting, so this object lives on its creator's thread without blocking it. Bodies go
// straight to a temporary file beside the target that replaces it only once complete: a
// failed or abandoned download leaves no file, and an earlier file of that name untouched.
// Redirects are not followed: a file is fetched from the address it was announced at or not
// at all. A body longer than the task's MaxSize is broken off and refused.
class TDownFileQueue : public QObject
{
    Q_OBJECT
public:
    explicit TDownFileQueue(QObject* Parent = nullptr);
    ~TDownFileQueue() override;

    // May be called from any thread.
    void AddTask(std::unique_ptr<TDownTaskItem> ADownTaskItem);
    // Drops the queued tasks and abandons the one in progress.
    void Terminate();

Q_SIGNALS:
    // Percent of the current file received, rounded up; not reported while the size is unknown.
    void DownloadProgress(int Percent);
    void DownloadDone(const QString& SaveName, bool Ok);

private:
    void StartNext();
    bool BeginTask(const TDownTaskItem& Task);
    void OnReadyRead();
    bool Oversized(qint64 Length) const;
    void Refuse(const QString& Why);
    void OnProgress(qint64 Received, qint64 Total);
    void OnFinished();
    bool ReplyComplete() const;
    void EndTask(bool Ok);

    QMutex FLock;
    std::deque<std::unique_ptr<TDownTaskItem>> FTaskList;
    QNetworkAccessManager FHttp;
    std::unique_ptr<TDownTaskItem> FCurrent;
    std::unique_ptr<QSaveFile> FFile;
    QPointer<QNetworkReply> FReply;
    qint64 FMaxProgress = 0;
    qint64 FWritten = 0;
    int FLastPercent = -1;
    bool FWriteFailed = false; // or refused: the reply's outcome no longer counts
};
