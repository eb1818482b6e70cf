#pragma once

#include "transfer/TFtpUploadJob.h"

#include <QObject>
#include <QTimer>
#include <atomic>

// Uploads one picture or shared file in the background and frees itself when done, whatever
// the outcome. Connect to its signals (they arrive queued on the receiver's thread, and not at
// all once the receiver is gone), then call Start(). The first attempt uses passive mode, the
// retries active mode; after three failed attempts UploadFailed is reported once. A stored
// picture is announced only after the web side's settling time. Interrupt() abandons the
// upload at once without any further report, for a program that is closing.
class TFtpUpload : public QObject
{
    Q_OBJECT
public:
    explicit TFtpUpload(const TFtpUploadJob& Job);

    static constexpr int MaxTries = 3;

    // The transfer runs as a one-shot job; this object outlives it, as it frees itself only
    // once the job has returned.
    void Start();
    void Interrupt();

Q_SIGNALS:
    void UploadBegin();
    // Percent of the current attempt's bytes sent, rounded up; not reported for an empty file.
    void UploadProgress(int Percent);
    void RoomImageStored(const QString& FileName, int RoomID);
    void ImImageStored(const QString& FileName, const QString& UserID);
    void ShareFileStored(int FileID);
    void UploadFailed();

private:
    // On the job's thread: true when the file was stored.
    bool Transfer();
    bool CheckNames(QString* Error) const;
    bool DoUpload(int Try, QString* Error);
    bool OnProgress(qint64 Done, qint64 Total);
    // Back on this object's thread.
    void Stored();
    void Announce();

    const TFtpUploadJob FJob;
    std::atomic<bool> FInterrupted = false;
    // Touched on the job's thread only.
    int FLastPercent = -1;
    QTimer FSettle;
};
