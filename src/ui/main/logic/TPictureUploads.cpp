/*
 * Starts FTP uploads of room and talk pictures with the client's FTP account and, once a worker
 * reports a picture stored, announces it to the server through the same client. Workers are held
 * by QPointer in FRunning, which turns null once a TFtpUpload is destroyed. Start and Running
 * prune those entries, and InterruptAll, which the destructor also runs, interrupts the living
 * ones.
 */
#include "ui/main/logic/TPictureUploads.h"

#include "net/TVekAppClient.h"
#include "transfer/TFtpUpload.h"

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
    // A port of zero or less leaves the job's own default in place.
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
    auto* Worker = new TFtpUpload(Job);
    // Receivers are this object, so a report still queued when it goes is dropped.
    connect(Worker, &TFtpUpload::RoomImageStored, this,
            [this](const QString& StoredName, int StoredRoom) {
                // A picture reported for room 0 is not announced.
                if (StoredRoom != 0)
                    FClient.SendImageUploadEnd(StoredRoom, StoredName);
            });
    connect(Worker, &TFtpUpload::ImImageStored, this,
            [this](const QString& StoredName, const QString& Partner) {
                FClient.SendIMImageUploadEnd(Partner, StoredName);
            });
    // Drops the entries of destroyed workers, so the list does not grow with every upload.
    FRunning.removeAll(nullptr);
    FRunning.append(Worker);
    Worker->Start();
}

void TPictureUploads::InterruptAll()
{
    for (const QPointer<TFtpUpload>& Worker : std::as_const(FRunning))
        if (Worker)
            Worker->Interrupt();
    FRunning.clear();
}

QList<QPointer<TFtpUpload>> TPictureUploads::Running()
{
    FRunning.removeAll(nullptr);
    return FRunning;
}
