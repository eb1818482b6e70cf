#pragma once

#include "transfer/TUploadType.h"

#include <QList>
#include <QObject>
#include <QPointer>

class TFtpUpload;
class TVekAppClient;

// The room and talk picture uploads the main window has running. A stored picture is announced
// to the server, which tells the room or the talk partner to fetch it; begin, progress and
// failure are of no interest here, the sender already shows the waiting picture.
class TPictureUploads : public QObject
{
    Q_OBJECT
public:
    explicit TPictureUploads(TVekAppClient& Client, QObject* Parent = nullptr);
    ~TPictureUploads() override;

    void Start(TUploadType Type, int RoomID, const QString& UserID, const QString& SaveName,
               const QString& FileName);
    // Abandons every running upload without a further report, for a closing program.
    void InterruptAll();
    QList<QPointer<TFtpUpload>> Running();

private:
    TVekAppClient& FClient;
    QList<QPointer<TFtpUpload>> FRunning;
};
