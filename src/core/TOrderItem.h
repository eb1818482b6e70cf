#pragma once

#include "TBaseInfoItem.h"

// A trading instruction.
struct TOrderItem : TBaseInfoItem
{
    QString HideString; // machine-readable order code
    int Flag = 0; // non-zero: belongs to the room's subscription box
};
