#pragma once

#include <QString>
#include <QtGlobal>

// A room as the loopback server keeps it; who is inside lives with the room service.
struct TDevRoom
{
    int RoomID = 0;
    QString Deptid;
    QString RoomName;
    QString CreateUser;
    QString CreateTime;
    QString Mark;
    QString Notice;
    QString Belong;
    QString BelongName;
    QString AssistantList;
    QString BackList;
    QString RoomPwd;
    QString WorkUser;
    int PVisits = 0;
    quint32 SVBeginTime = 0;
    quint32 SVEndTime = 0;
    bool BoxInstructions = false; // instructions go out flagged for the subscription box
};
