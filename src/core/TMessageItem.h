#pragma once

#include "TBaseInfoItem.h"

// Room chat and one-to-one talk.
struct TMessageItem : TBaseInfoItem
{
    QString ImgData; // JSON list of attached images
    bool IsAlone = false; // private message inside a room
};
