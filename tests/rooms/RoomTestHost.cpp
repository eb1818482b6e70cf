/*
 * Implements the recording room host: calls the hall makes are appended to the public lists and
 * counters declared in the header, and a global test environment points QUILLON_DATA_DIR at a
 * temporary folder unless the variable is already set. Child forms are built and deleted at once,
 * so their construction runs without anything being shown. Picture uploads are always recorded;
 * when the host has a client and an FTP host name, a real TFtpUpload job also runs, and each
 * stored image is counted and announced to the room through the client.
 */
#include "RoomTestHost.h"

#include "core/TMessageItem.h"
#include "net/TVekAppClient.h"
#include "transfer/TFtpUpload.h"

#include <QWidget>

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillon::test {

namespace {

// Users' folders, settings and history go to a folder of the test run, not beside the program.
class RoomDataRoot : public ::testing::Environment
{
public:
    // Runs once before the first test; a value set outside the run is kept.
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("QUILLON_DATA_DIR"))
            qputenv("QUILLON_DATA_DIR", FDir.path().toUtf8());
    }

private:
    // Created with the environment and removed when gtest destroys the environment after the run.
    QTemporaryDir FDir;
};

// Registering during static initialisation makes the environment exist before RUN_ALL_TESTS; gtest
// takes ownership of the pointer.
[[maybe_unused]] ::testing::Environment* const DataRoot =
    ::testing::AddGlobalTestEnvironment(new RoomDataRoot);

} // namespace

RoomTestHost::RoomTestHost(TVekAppClient* Client, TFtpAccount Ftp)
    : FClient(Client), FFtp(std::move(Ftp))
{}

void RoomTestHost::RoomMessageShown(const TMessageItem& Item, bool RoomActive)
{
    ShownMessages.append({Item.RoomID, Item.FromUser, Item.IsHistory, RoomActive});
}

// Deleting a null result does nothing.
void RoomTestHost::ShowChildForm(const QString&, const std::function<QWidget*()>& Create)
{
    delete Create();
}

void RoomTestHost::CreateSendImgThread(int AUploadType, int ARoomID, const QString& AUserID,
                                       const QString& ASaveName, const QString& AFileName)
{
    Uploads.append({AUploadType, ARoomID, ASaveName, AFileName});
    // Without a client or FTP host only the record above is kept.
    if (!FClient || FFtp.Host.isEmpty())
        return;
    TFtpUploadJob job;
    job.Host = FFtp.Host;
    job.Port = FFtp.Port;
    job.UserName = FFtp.User;
    job.UserPwd = FFtp.Password;
    job.RootDir = QStringLiteral("/");
    job.FileName = AFileName;
    job.SaveName = ASaveName;
    job.RoomID = ARoomID;
    job.UserID = AUserID;
    job.UploadType = TUploadType(AUploadType);
    job.PictureSettleMs = 0;
    auto* worker = new TFtpUpload(job);
    // The client is the connection's context, so the handler is dropped if the client is
    // destroyed; the handler also uses this host, which must outlive the upload.
    QObject::connect(worker, &TFtpUpload::RoomImageStored, FClient,
                     [this](const QString& FileName, int RoomID) {
                         ++StoredPictures;
                         FClient->SendImageUploadEnd(RoomID, FileName);
                     });
    worker->Start();
}

} // namespace quillon::test
