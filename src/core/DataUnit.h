#pragma once

// Every domain record in one include, for code that passes several of them around.
#include "ChatEnums.h"
#include "TBaseInfoItem.h"
#include "TFileItem.h"
#include "THintInfoItem.h"
#include "TImageItem.h"
#include "TMeInfo.h"
#include "TMessageItem.h"
#include "TMusicItem.h"
#include "TOrderItem.h"
#include "TPhoneMesItem.h"
#include "TRoomItem.h"
#include "UserType.h"
