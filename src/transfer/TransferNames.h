#pragma once

#include <QObject>
#include <QString>
#include <functional>

// Lower-case hexadecimal MD5 of the file's bytes, read in pieces so a file of any size costs
// little memory. A missing or unreadable file gives the digest of zero bytes.
QString GetFileMD5(const QString& Path);

// Name a picture or shared file is stored under: the MD5 of its bytes followed by the
// extension of the local file, dot included ("" when the name has none).
QString MakeFileSaveName(const QString& Path);

// The same on a worker thread, for files large enough to freeze a window while they are read;
// Done runs later on Context's thread, never inside this call, and not at all if Context is
// gone by then.
void MakeFileSaveNameAsync(const QString& Path, QObject* Context,
                           std::function<void(const QString&)> Done);

// True when Name can only mean a file directly inside the folder it is used in: not empty, not
// "." or "..", no slash or backslash and no control character. Names that come from outside
// must pass this before they become part of a remote path.
bool IsPlainRemoteName(const QString& Name);
