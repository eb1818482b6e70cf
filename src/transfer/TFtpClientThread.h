#pragma once

#include "transfer/TFtpUploadJob.h"

#include <QThread>

// Uploads one picture or shared file in the background and frees itself when done, whatever
// the outcome. Connect to its signals (they arrive queued on the receiver's thread, and not at
// all once the receiver is gone), then call start(). The first attempt uses passive mode, the
// retries active mode; after three failed attempts UploadFailed is reported once.
// requestInterruption() abandons the upload at once without any further report, for a program
// that is closing.
class TFtpClientThread : public QThread
{
    Q_OBJECT
public:
    explicit TFtpClientThread(const TFtpUploadJob& Job);

    static constexpr int MaxTries = 3;

Q_SIGNALS:
    void UploadBegin();
    // Percent of the current attempt's bytes sent, rounded up; not reported for an empty file.
    void UploadProgress(int Percent);
    void RoomImageStored(const QString& FileName, int RoomID);
    void ImImageStored(const QString& FileName, const QString& UserID);
    void ShareFileStored(int FileID);
    void UploadFailed();

protected:
    void run() override;

private:
    bool CheckNames(QString* Error) const;
    bool DoUpload(QString* Error);
    bool OnProgress(qint64 Done, qint64 Total);
    void ReportStored();
    // False when the wait was cut short by an interruption.
    bool WaitForWebSide();

    const TFtpUploadJob FJob;
    int FTryTimes = 0;
    qint64 FMaxProgres = 0;
    int FLastPercent = -1;
};
