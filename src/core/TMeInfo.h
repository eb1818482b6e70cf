#pragma once

#include <QString>

// A user: the logged-in user, each contact of the directory and each member of a room list.
struct TMeInfo
{
    QString UserId;
    QString NickName;
    QString UserPwd; // typed at login; never written to any file
    int UserType = 0;
    bool IBTeach = false;
    QString IBOperID;
    QString Vipsdate;
    QString Vipedate;
    double OnlineTime = 0;
    int Sex = 0;
    QString Deptid;
    QString DeptName;
    QString Belong;
    QString EnumModule;
    QString PhoneNum;
    QString UserList;
    bool IsOnline = false;
    bool NoDisturb = false;
    int PhoneMesCount = 0;
    bool IsGetCms = false;
    bool IsWaitGetCms = false;
    double HeartbeatDate = 0; // days since 1899-12-30, local time
    QString oauth_token;
    QString oauth_token_secret;
};
