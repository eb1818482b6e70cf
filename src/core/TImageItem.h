#pragma once

#include <QString>

// An image waiting to be sent with a message.
struct TImageItem
{
    QString Md5; // also the image's name on the server
    QString ImgFile;
};
