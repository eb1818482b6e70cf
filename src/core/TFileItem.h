#pragma once

#include <QString>
#include <QtGlobal>

// A shared file.
struct TFileItem
{
    int ID = 0;
    QString FileName; // full local path when uploading, the bare name when listed
    qint64 FileSize = 0;
    QString SaveName; // lower-case hex MD5 of the bytes + the extension
    QString UserId;
    bool IsOk = false;
    QString Pwd;
    QString Mark;
    QString Date;
};
