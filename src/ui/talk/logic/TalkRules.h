#pragma once

#include "core/TMeInfo.h"
#include "core/TMessageItem.h"

#include <QString>

// What the top band of a talk window shows for a contact, by the contact's type.
struct TTalkCard
{
    QString CardKey;      // names the card page on the file server; empty: no card
    QString GroupCaption; // the contact's role
    QString Desc;
    QString Desc2;
    bool Desc2IsLink = false;   // an expert's: opens the expert's page in the browser
    bool RiskNotice = false;    // an expert's advice comes with the risk notice
    bool ShowSharedFiles = false;
};

// MyUserType is the logged-in user's: an expert is not shown a customer's phone number.
TTalkCard TalkCard(const TMeInfo& Contact, int MyUserType);

// "Http://" + FtpHost + "/expert/" + CardKey + ".html"; empty without host or key.
QString CardPageUrl(const QString& FtpHost, const QString& CardKey);

// The expert's page on the service's web server (port 81); empty without a host.
QString ExpertListUrl(const QString& WebHost, const QString& ExpertID);

// The notice written into a talk with an expert before anything else.
QString RiskNoticeHtml();

QString TalkCaption(const QString& NickName);                   // "与 X 交谈中"
QString UserLabel(const QString& NickName, const QString& UserID); // "X [id]"

enum class TTalkRefusal
{
    None,
    Blank,
    Offline,
    NoDisturb
};

// Whether a talk message may go: not blank, the contact on line, and a customer may not
// disturb a contact who asked not to be.
TTalkRefusal CheckTalkSend(const QString& Text, const TMeInfo& Contact, int MyUserType);
// The box text of a refusal; empty for None and Blank (a blank memo only takes the focus).
QString TalkRefusalText(TTalkRefusal Refusal);

struct TTalkSendInput
{
    QString Text; // as typed
    QString FontString;
    QString ImgData;
};

TMessageItem BuildTalkMessage(const TTalkSendInput& Input, const TMeInfo& Me,
                              const TMeInfo& Contact);


// A received message's font descriptor, or the plain default (10 points, black) when it names
// no usable font (empty, unreadable, no size), so an entry is never laid out at size 0.
QString ReadableFontString(const QString& FontString);
