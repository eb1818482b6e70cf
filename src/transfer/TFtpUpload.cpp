#include "TFtpUpload.h"

#include "core/DebugOutput.h"
#include "core/OneShotJob.h"
#include "transfer/TFtpClient.h"
#include "transfer/TransferNames.h"

namespace {

const QString ImagesDir = QStringLiteral("images/");
const QString ShareDir = QStringLiteral("ShareFiles/");

} // namespace

TFtpUpload::TFtpUpload(const TFtpUploadJob& Job) : FJob(Job)
{
    FSettle.setSingleShot(true);
    connect(&FSettle, &QTimer::timeout, this, &TFtpUpload::Announce);
}

void TFtpUpload::Start()
{
    RunOneShotJob(
        this, [this] { return Transfer(); },
        [this](bool Ok) {
            if (Ok && !FInterrupted)
                Stored();
            else
                deleteLater();
        });
}

void TFtpUpload::Interrupt()
{
    FInterrupted = true;
    // Waiting for the web side is all that is left: nothing runs that could still report.
    if (FSettle.isActive()) {
        FSettle.stop();
        deleteLater();
    }
}

bool TFtpUpload::Transfer()
{
    QString error;
    Q_EMIT UploadBegin();
    if (!CheckNames(&error)) {
        // Retrying cannot make a bad name good.
        LogWarning(lcTransfer(), QStringLiteral("upload failed: ") + error);
        Q_EMIT UploadFailed();
        return false;
    }
    for (int tryTimes = 1; tryTimes <= MaxTries; ++tryTimes) {
        if (DoUpload(tryTimes, &error))
            return true;
        if (FInterrupted)
            return false;
        LogWarning(lcTransfer(), QStringLiteral("upload failed: ") + error);
    }
    Q_EMIT UploadFailed();
    return false;
}

// The names end up in remote paths; one that could climb out of the intended folder is
// refused before anything is sent.
bool TFtpUpload::CheckNames(QString* Error) const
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

bool TFtpUpload::DoUpload(int Try, QString* Error)
{
    TFtpClient ftp(FJob.Host, FJob.Port, FJob.UserName, FJob.UserPwd);
    ftp.SetPassive(Try == 1);
    ftp.SetProgressHandler([this](qint64 Done, qint64 Total) { return OnProgress(Done, Total); });
    FLastPercent = -1;
    // Every attempt starts again from the root text, so a retry can never nest the folder.
    if (FJob.UploadType == TUploadType::UT_ShareFile) {
        const QString share = FJob.RootDir + ShareDir;
        const QString own = share + FJob.UserID + QLatin1Char('/');
        return ftp.StoreFile(FJob.FileName, own, FJob.SaveName, {share, own}, Error);
    }
    return ftp.StoreFile(FJob.FileName, FJob.RootDir + ImagesDir, FJob.SaveName, {}, Error);
}

bool TFtpUpload::OnProgress(qint64 Done, qint64 Total)
{
    if (FInterrupted)
        return false;
    if (Total <= 0)
        return true;
    const int percent = static_cast<int>((Done * 100 + Total - 1) / Total);
    if (percent != FLastPercent) {
        FLastPercent = percent;
        Q_EMIT UploadProgress(percent);
    }
    return true;
}

void TFtpUpload::Stored()
{
    if (FJob.UploadType == TUploadType::UT_ShareFile) {
        Q_EMIT ShareFileStored(FJob.FileID);
        deleteLater();
        return;
    }
    // The web side needs a moment before the picture can be fetched from it.
    FSettle.start(qMax(FJob.PictureSettleMs, 0));
}

void TFtpUpload::Announce()
{
    if (FJob.UploadType == TUploadType::UT_RoomImg)
        Q_EMIT RoomImageStored(FJob.SaveName, FJob.RoomID);
    else
        Q_EMIT ImImageStored(FJob.SaveName, FJob.UserID);
    deleteLater();
}
