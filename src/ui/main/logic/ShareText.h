#pragma once

#include <QString>
#include <QStringList>

// The promotional text of "分享", line by line. The last line is the download address with the
// referral id that credits the sharer: a wealth advisor's own id, or for an expert the id of
// the advisor he works for; nobody else's text carries one.
QStringList ShareTextLines(int UserType, const QString& UserID, const QString& IBOperID,
                           const QString& DownloadAddress);
