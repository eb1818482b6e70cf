#pragma once

#include <QString>

// Where the rich-text engine reads CSS differently from a browser, style attributes are
// rewritten so it shows what a browser would:
// - padding of a block is ignored by the engine, and the chat templates space their entries
//   with padding only: it becomes margin (added to any margin already there);
// - a font size of 0 (a message whose font could not be read) is dropped, so the default size
//   applies, as a browser does.

// One style attribute's value; Block for block elements (div, p, blockquote, headings).
QString AdaptStyleForRichText(const QString& Style, bool Block);

// Every style attribute of an HTML text.
QString AdaptHtmlForRichText(const QString& Html);

// The text of an HTML page read from disk: a byte-order mark or a declared charset wins; else
// UTF-8 when the bytes are valid UTF-8, else GB18030 (pages written by the older Windows
// clients on Chinese systems).
QString DecodeHtmlPage(const QByteArray& Bytes);
