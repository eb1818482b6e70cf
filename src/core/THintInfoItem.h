#pragma once

#include "TBaseInfoItem.h"

// Room system entries and received notices.
struct THintInfoItem : TBaseInfoItem
{
};
