#pragma once

#include <QString>

// The words of a stored message as a reader sees them, which is what a search looks for: tags
// go (a line break or a block boundary leaves a blank, so words on two lines never run
// together), the text of scripts and style sheets goes, character references are decoded and
// runs of blanks become one.
QString HistorySearchText(const QString& Html);
