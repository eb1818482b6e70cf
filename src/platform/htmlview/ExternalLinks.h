#pragma once

#include <QUrl>
#include <functional>

// Links the user follows in a view leave the program for the desktop's browser. Only http
// and https addresses are handed on: a file: or other address in received HTML must never
// make the desktop open, or run, something local.
bool OpenExternalLink(const QUrl& Url);

// Replaces the desktop's browser, for tests; an empty opener restores it.
using TExternalOpener = std::function<void(const QUrl&)>;
void SetExternalOpener(TExternalOpener Opener);
