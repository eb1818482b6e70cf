#pragma once

#include <QObject>
#include <QString>
#include <functional>

// Size of the file in bytes; 0 when it does not exist.
qint64 GetFileSizeByName(const QString& Path);

// Makes a file the program wrote about its user readable and writable by the owner alone
// (0600); false when that could not be done.
bool MakeFilePrivate(const QString& Path);

// A new random GUID as {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, upper-case.
QString CreateGuidString();

// Deletes everything below Folder, read-only entries included; Folder itself stays. An empty
// path or a bare root does nothing, so a missing setting can never wipe a disk.
void DeleteDirectoryTree(const QString& Folder);

// Full paths, one per line, of the files below Folder whose extension equals Ext ignoring
// case, or of every file for ".*". Empty when the folder does not exist.
QString FindFilesByExt(const QString& Folder, const QString& Ext);

// The same walk on a worker thread; Done runs on Context's thread with the result, so a long
// walk never freezes a window. Nothing runs if Context is gone by then.
void FindFilesByExtAsync(const QString& Folder, const QString& Ext, QObject* Context,
                         std::function<void(const QString&)> Done);
