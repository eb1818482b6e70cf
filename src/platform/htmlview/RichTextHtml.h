#pragma once

#include <QString>

// The rich-text engine ignores padding on blocks, and the chat templates space their entries
// with padding only. These rewrite padding of block elements into margins (added to margins
// already there), which the engine honours, so entries keep their spacing.

// One style attribute's value.
QString StylePaddingToMargin(const QString& Style);

// Every div, p, blockquote and heading of an HTML text.
QString BlockPaddingToMargin(const QString& Html);

// The text of an HTML page read from disk: a byte-order mark or a declared charset wins; else
// UTF-8 when the bytes are valid UTF-8, else GB18030 (pages written by the older Windows
// clients on Chinese systems).
QString DecodeHtmlPage(const QByteArray& Bytes);
