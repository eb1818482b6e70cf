#pragma once

#include <QString>
#include <QUrl>

// Which pictures an HTML view may load. Chat HTML is written by other users, so a picture
// address in it must never make this program fetch from an arbitrary server (tracking, probing
// the local network) or read an arbitrary local file: remote pictures come only from the image
// web root the server gives at login and from the old image host; local ones only from the
// program's own folders; both only up to MaxImageBytes.

inline constexpr qint64 MaxImageBytes = 8 * 1024 * 1024;
// Larger pictures would cost more memory decoded than any chat picture needs.
inline constexpr qint64 MaxImagePixels = 6000 * 6000;

// The "imagewebroot" of the login reply, set by the window that runs the login (and by tests).
// Empty until then: no remote picture is loaded.
void SetImageWebRoot(const QString& Root);
QString ImageWebRoot();

// True for an http(s) address below the image web root or the old image base.
bool IsAllowedRemoteImage(const QUrl& Url);

// True for an existing regular file below the program folder or the data root, not larger
// than MaxImageBytes.
bool IsAllowedLocalImage(const QString& Path);
