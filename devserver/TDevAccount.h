#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// One account of the loopback server's sample data. The password is demo data held in the
// clear on purpose: the file exists only to drive tests and the demo.
struct TDevAccount
{
    QString UserId;
    QString Password;
    int UserType = 0;
    QString NickName;
    int Sex = 0;
    QString Deptid;
    bool IBTeach = false;
    QString IBOperID;
    QString Vipsdate;
    QString Vipedate;
    QString Belong;
    QString EnumModule;
    QString PhoneNum;
    double OnlineTime = 0;
    int PhoneMesCount = 0;
    QString FNotice;
    QString OauthToken;
    QString OauthTokenSecret;
    bool Barred = false;    // login refused with errorid 6
    bool Elsewhere = false; // always reported as logged in elsewhere (errorid 1)
    int LoginError = 0;     // any other errorid to answer every login with (2: server error)
    bool NoDisturb = false;
    bool HasContactList = false; // Contacts given explicitly instead of derived from the types
    QStringList Contacts;
    QHash<int, QString> Boxes; // expert-box service by room number: its end date
};
