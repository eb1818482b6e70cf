#pragma once

#include "core/TContentLimits.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// HTML another user wrote (message content, notices) is cleaned before it is shown or stored.
// What the service's clients write passes unchanged: line breaks, links to web addresses in a
// blue font, blocks and spans styled with fonts, colours and spacing, bold, italic, underline.
// Everything else goes: other elements (their text stays, except the text of scripts and style
// sheets), event attributes, links other than http(s), pictures from anywhere but the image web
// roots, style properties beyond a fixed set, lengths (font sizes, spacing, line heights) past
// what a chat line needs. A picture's address loses its query and fragment, so one picture
// cannot be asked for under a thousand names, and an entry shows at most MaxPictures of them.
// End tags that close nothing of the content are dropped and what it leaves open is closed,
// so it can never end the entry it is placed in and pass itself off as a header, a system line
// or another user's message.

struct TReceivedHtmlPolicy
{
    // http(s) prefixes a picture may come from: the image web root of the login, the old
    // image base. A picture from anywhere else is removed.
    QStringList ImageRoots;
    // Longer content is cut at about this many characters and ends with ContentCutMarker;
    // 0 or less keeps everything.
    qsizetype MaxChars = 64 * 1024;
    // Pictures kept; later ones are dropped. 0 or less keeps none.
    int MaxPictures = TContentLimits().MaxPicturesPerEntry;
};

// The policy of this program: pictures from the image web root of the login and, when an old
// image host is set, from the old image base; lengths and pictures as Limits allow.
TReceivedHtmlPolicy MakeReceivedHtmlPolicy(const QString& ImageWebRoot,
                                           const TContentLimits& Limits);

// Appended, as text, to content that was cut.
QString ContentCutMarker();

// Pictures, when given, receives the number of pictures kept.
QString CleanReceivedHtml(const QString& Html, const TReceivedHtmlPolicy& Policy,
                          int* Pictures = nullptr);

// Older clients left "[img:<md5>]" in the text for a picture on the old image host. The first
// well-formed token (32 lower-case hexadecimal digits) standing in the text of Html, never
// inside a tag, an attribute or a script, and not naming one of Listed (the pictures the
// message carries itself), becomes a link that opens the picture, shown in place. Runs on
// received content before the cleaner, which then checks what it wrote like everything else.
// Without an old image host the token stays text.
QString RewriteOldImageToken(const QString& Html, const QStringList& Listed = {});

// Applies Change to every run of text of cleaned HTML, leaving tags and attribute values alone:
// tokens expanded here can never land inside an attribute.
QString ChangeCleanText(const QString& CleanHtml,
                        const std::function<QString(const QString&)>& Change);

// A typeface name that may go into a style: letters (any script), digits, blanks, "-" and "_",
// at most 64 characters. The empty name (the default font) counts as safe.
bool IsSafeFontName(const QString& Name);

// True for an http(s) address below Root (an http(s) address ending in a folder). Paths are
// compared normalised, so "/root/../admin" is not below "/root/".
bool IsUrlBelowRoot(const QUrl& Url, const QString& Root);
