/*
 * Runs one upload job on its own thread. run checks the names, then calls DoUpload up to MaxTries
 * times, each with a fresh TFtpClient whose progress handler feeds OnProgress; on success
 * ReportStored emits the signal for the job's type. Each return from run ends the thread, and the
 * finished connection then deletes the object.
 */
#include "TFtpClientThread.h"

#include "core/DebugOutput.h"
#include "transfer/TFtpClient.h"
#include "transfer/TransferNames.h"

#include <QDeadlineTimer>

namespace {

const QString ImagesDir = QStringLiteral("images/");
const QString ShareDir = QStringLiteral("ShareFiles/");

} // namespace

TFtpClientThread::TFtpClientThread(const TFtpUploadJob& Job) : FJob(Job)
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TFtpClientThread::run()
{
    QString error;
    Q_EMIT UploadBegin();
    if (!CheckNames(&error)) {
        // Retrying cannot make a bad name good.
        LogWarning(lcTransfer(), QStringLiteral("upload failed: ") + error);
        Q_EMIT UploadFailed();
        return;
    }
    // FTryTimes starts at 0, so the first pass is attempt 1, which DoUpload uses to choose passive
    // mode. An interruption after a failure leaves without UploadFailed.
    while (++FTryTimes <= MaxTries) {
        if (DoUpload(&error)) {
            ReportStored();
            return;
        }
        if (isInterruptionRequested())
            return;
        LogWarning(lcTransfer(), QStringLiteral("upload failed: ") + error);
        // Earlier failures are only logged; UploadFailed comes once, after the last attempt.
        if (FTryTimes == MaxTries)
            Q_EMIT UploadFailed();
    }
}

// The names end up in remote paths; one that could climb out of the intended folder is
// refused before anything is sent.
bool TFtpClientThread::CheckNames(QString* Error) const
{
    if (!IsPlainRemoteName(FJob.SaveName)) {
        *Error = QStringLiteral("refusing remote file name \"%1\"").arg(FJob.SaveName);
        return false;
    }
    if (FJob.UploadType == TUploadType::UT_ShareFile && !IsPlainRemoteName(FJob.UserID)) {
        *Error = QStringLiteral("refusing share folder \"%1\"").arg(FJob.UserID);
        return false;
    }
    return true;
}

bool TFtpClientThread::DoUpload(QString* Error)
{
    TFtpClient ftp(FJob.Host, FJob.Port, FJob.UserName, FJob.UserPwd);
    ftp.SetPassive(FTryTimes == 1);
    ftp.SetProgressHandler([this](qint64 Done, qint64 Total) { return OnProgress(Done, Total); });
    FMaxProgres = 0;
    FLastPercent = -1;
    // Every attempt starts again from the root text, so a retry can never nest the folder.
    if (FJob.UploadType == TUploadType::UT_ShareFile) {
        const QString share = FJob.RootDir + ShareDir;
        const QString own = share + FJob.UserID + QLatin1Char('/');
        return ftp.StoreFile(FJob.FileName, own, FJob.SaveName, {share, own}, Error);
    }
    return ftp.StoreFile(FJob.FileName, FJob.RootDir + ImagesDir, FJob.SaveName, {}, Error);
}

bool TFtpClientThread::OnProgress(qint64 Done, qint64 Total)
{
    // Returning false makes curl abort, which is how an interruption reaches a transfer in
    // progress.
    if (isInterruptionRequested())
        return false;
    FMaxProgres = Total;
    if (FMaxProgres <= 0)
        return true;
    // Rounded up: 1 of 300 bytes gives (100 + 299) / 300 = 1, and 150 of 300 gives 15299 / 300 =
    // 50. Only a change of percent is emitted.
    const int percent = static_cast<int>((Done * 100 + FMaxProgres - 1) / FMaxProgres);
    if (percent != FLastPercent) {
        FLastPercent = percent;
        Q_EMIT UploadProgress(percent);
    }
    return true;
}

void TFtpClientThread::ReportStored()
{
    switch (FJob.UploadType) {
    case TUploadType::UT_RoomImg:
        if (WaitForWebSide())
            Q_EMIT RoomImageStored(FJob.SaveName, FJob.RoomID);
        break;
    case TUploadType::UT_ImImg:
        if (WaitForWebSide())
            Q_EMIT ImImageStored(FJob.SaveName, FJob.UserID);
        break;
    case TUploadType::UT_ShareFile:
        // Shared files are announced at once; pictures wait for the web side first.
        Q_EMIT ShareFileStored(FJob.FileID);
        break;
    }
}

bool TFtpClientThread::WaitForWebSide()
{
    const QDeadlineTimer settled(FJob.PictureSettleMs);
    // Sleeps in steps of at most 50 ms, so an interruption ends the wait within one step.
    while (!settled.hasExpired() && !isInterruptionRequested())
        msleep(static_cast<unsigned long>(qMin<qint64>(50, settled.remainingTime())));
    return !isInterruptionRequested();
}
