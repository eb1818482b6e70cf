#pragma once

#include "TBaseInfoItem.h"

// A text message to or from phones.
struct TPhoneMesItem : TBaseInfoItem
{
    QString ToUserList;
    QString SendDate;
    bool IsOnTime = false;
    bool IsSendOk = false;
    QString PhoneNum;
    int SMSCount = 0;
};
