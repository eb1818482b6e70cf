#pragma once

#include "transfer/TUploadType.h"

#include <QString>

// Everything one upload worker needs: the FTP account from the login reply, what to send and
// whom the completion concerns.
struct TFtpUploadJob
{
    QString Host;
    int Port = 21;
    QString UserName;
    QString UserPwd;
    QString RootDir;  // FTP directory text the remote layout hangs below, e.g. "/www/"
    QString FileName; // local path
    QString SaveName; // remote file name, a plain name without folders
    int RoomID = 0;
    QString UserID; // talk partner for talk pictures, owner for shared files
    int FileID = 0;
    TUploadType UploadType = TUploadType::UT_RoomImg;
    // Time the web side gets to pick a stored picture up before its completion is announced;
    // members fetch it as soon as they hear of it.
    int PictureSettleMs = 3000;
};
