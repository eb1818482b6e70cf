#pragma once

#include "ChatEnums.h"
#include "TBaseInfoItem.h"

// Room music played for every member.
struct TMusicItem : TBaseInfoItem
{
    int PlayType = PT_Play; // a TPlayType, kept raw so unknown values survive
    QString FileName;
    bool IsLoop = false;
    int Position = 0;
};
