#include "ui/main/logic/TPictureUploads.h"

#include "net/TVekAppClient.h"
#include "transfer/TFtpClientThread.h"

TPictureUploads::TPictureUploads(TVekAppClient& Client, QObject* Parent)
    : QObject(Parent), FClient(Client)
{}

TPictureUploads::~TPictureUploads()
{
    InterruptAll();
}

void TPictureUploads::Start(TUploadType Type, int RoomID, const QString& UserID,
                            const QString& SaveName, const QString& FileName)
{
    TFtpUploadJob Job;
    Job.Host = FClient.FtpHost();
    if (FClient.FtpPort() > 0)
        Job.Port = FClient.FtpPort();
    Job.UserName = FClient.FtpUser();
    Job.UserPwd = FClient.FtpPwd();
    Job.RootDir = FClient.FtpRootDir();
    Job.FileName = FileName;
    Job.SaveName = SaveName;
    Job.RoomID = RoomID;
    Job.UserID = UserID;
    Job.UploadType = Type;
    auto* Worker = new TFtpClientThread(Job);
    // Receivers are this object, so a report still queued when it goes is dropped.
    connect(Worker, &TFtpClientThread::RoomImageStored, this,
            [this](const QString& StoredName, int StoredRoom) {
                if (StoredRoom != 0)
                    FClient.SendImageUploadEnd(StoredRoom, StoredName);
            });
    connect(Worker, &TFtpClientThread::ImImageStored, this,
            [this](const QString& StoredName, const QString& Partner) {
                FClient.SendIMImageUploadEnd(Partner, StoredName);
            });
    FRunning.removeAll(nullptr);
    FRunning.append(Worker);
    Worker->start();
}

void TPictureUploads::InterruptAll()
{
    for (const QPointer<TFtpClientThread>& Worker : std::as_const(FRunning))
        if (Worker)
            Worker->requestInterruption();
    FRunning.clear();
}

QList<QPointer<TFtpClientThread>> TPictureUploads::Running()
{
    FRunning.removeAll(nullptr);
    return FRunning;
}
