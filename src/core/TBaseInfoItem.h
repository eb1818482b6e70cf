#pragma once

#include <QString>

// Base of every chat item: room messages, talk messages, instructions, notices, phone
// messages and room music.
struct TBaseInfoItem
{
    virtual ~TBaseInfoItem() = default;

    int RoomID = 0; // 0 for one-to-one items
    QString Deptid;
    QString FromUser;
    int FromUserType = 0;
    QString FromNickName;
    bool FromUserIBTeach = false;
    QString Content; // HTML-safe text with face and image tokens
    QString FontString;
    QString ToUser;
    int TouserType = 0;
    QString CreateDate;
    bool IsHistory = false; // replayed by the server: shown, not stored again, no sound
    QString Kuaixun;
    QString GoodsType;
};
