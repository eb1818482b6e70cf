#pragma once

#include <QString>
#include <QtGlobal>

// A live expert room.
struct TRoomItem
{
    int RoomID = 0;
    QString Deptid;
    QString Belong; // "0000" marks a room open to every premium user
    QString BelongName;
    QString RoomName;
    int UserCount = 0;
    QString CreateTime;
    QString CreateUser;
    QString NickName;
    QString RoomPwd;
    bool NeedPwd = false;
    QString Mark;
    QString AssistantList;
    QString BackList;
    QString Notice;
    QString WorkUser;
    bool IsCreateUserOnline = false;
    quint32 SVBeginTime = 0; // local clock seconds since 1970-01-01
    quint32 SVEndTime = 0;
    int PVisits = 0;

    // A course is running when the local clock lies in [SVBeginTime, SVEndTime).
    bool IsHaveCourse() const;
    bool IsHaveCourseAt(qint64 LocalSeconds) const;
};
