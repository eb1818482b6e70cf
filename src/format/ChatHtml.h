#pragma once

#include "format/FontDescriptor.h"

#include <QString>

// HTML fragments of every visible chat entry. The templates are the ones every client of the
// service writes and stores, so they are reproduced character for character.

// Header chosen by the sender's user type, then the body in the sender's font. Content is
// received content already rewritten and cleaned (ReceivedContent.h): the old-image token of
// older clients is rewritten there, before the cleaner, not here.
QString FormatChatEntry(int FromUserType, bool FromUserIBTeach, const QString& Name,
                        const QString& FontJson, const QString& Content, const QString& Date);

// A line of the history viewer: the plain header and the body.
QString FormatHistoryEntry(const QString& Name, const QString& Content, const QString& FontJson,
                           const QString& Date);

// A red system line "Title  Text".
QString FormatSystemLine(const QString& Title, const QString& Text);

// A red alert line.
QString FormatAlertLine(const QString& Text);

// A notice as written into a room (FormatNoticeEntry) or into the notice window
// (FormatNoticeBody); the text is escaped and its http:// addresses become links.
QString FormatNoticeEntry(const QString& Text, const TChatFont& Font);
QString FormatNoticeBody(const QString& Text, const TChatFont& Font);

// Makes typed text HTML-safe: & < > escaped, spaces to "&nbsp;", line ends to "&nbsp;<br>";
// with Links, every "http://" address up to the next space becomes a link.
QString TextToHtml(const QString& Text, bool Links);

// A picture element that can be found again by its id to swap its source.
QString MakeImageTag(const QString& ID, const QString& Src);

// Host of the old image server (the one "[img:" tokens of older clients point to): a deployment
// setting ([Web] ImageHost of TVOption.ini) with no built-in value, set by the program at start.
void SetImageHost(const QString& Host);
QString ImageHost();

// "http://" + ImageHost() + "/chat/images/".
QString OldImageBase();
