#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// HTML another user wrote (message content, notices) is cleaned before it is shown or stored.
// What the service's clients write passes unchanged: line breaks, links to web addresses in a
// blue font, blocks and spans styled with fonts, colours and spacing, bold, italic, underline.
// Everything else goes: other elements (their text stays, except the text of scripts and style
// sheets), event attributes, links other than http(s), pictures from anywhere but the image web
// roots, style properties beyond a fixed set. End tags that close nothing of the content are
// dropped and what it leaves open is closed, so it can never end the entry it is placed in and
// pass itself off as a header, a system line or another user's message.

struct TReceivedHtmlPolicy
{
    // http(s) prefixes a picture may come from: the image web root of the login, the old
    // image base. A picture from anywhere else is removed.
    QStringList ImageRoots;
    // Longer content is cut at about this many characters and ends with ContentCutMarker;
    // 0 or less keeps everything.
    qsizetype MaxChars = 64 * 1024;
};

// The policy of this program: pictures from the image web root of the login and, when an old
// image host is set, from the old image base.
TReceivedHtmlPolicy MakeReceivedHtmlPolicy(const QString& ImageWebRoot, qsizetype MaxChars);

// Appended, as text, to content that was cut.
QString ContentCutMarker();

QString CleanReceivedHtml(const QString& Html, const TReceivedHtmlPolicy& Policy);

// A typeface name that may go into a style: letters (any script), digits, blanks, "-" and "_",
// at most 64 characters. The empty name (the default font) counts as safe.
bool IsSafeFontName(const QString& Name);

// True for an http(s) address below Root (an http(s) address ending in a folder). Paths are
// compared normalised, so "/root/../admin" is not below "/root/".
bool IsUrlBelowRoot(const QUrl& Url, const QString& Root);
