#pragma once

#include "core/TFileItem.h"

#include <QList>
#include <QString>

struct TMeInfo;

// Small decisions of the shared-files window, kept apart from the widgets.

// Index of the small file-type picture for a file name, by its extension compared without
// regard to case: 0 archives, 1 documents, 2 spreadsheets, 3 web pages, 4 batch files,
// 5 settings, 6 programs, 7 text, 8 libraries, 9 pictures, 10 anything else.
int FileIconIndex(const QString& FileName);
inline constexpr int FileIconCount = 11;

// The name after the last folder separator, slash or backslash.
QString FileNamePart(const QString& Path);

// "NickName[UserId] 的共享文件" for a contact's list, "我的共享文件" when Contact is null (the
// user's own list).
QString FileShareCaption(const TMeInfo* Contact);

// What the viewer may do with a list besides downloading and searching.
struct TFileShareRights
{
    bool Upload = true;
    bool Edit = true;
    bool Delete = true;
};
// Everything on one's own list; on a contact's list only customer service and administrators
// change anything.
TFileShareRights FileShareRightsFor(bool IsContactList, int LoginUserType);

// A typed download password against the file's: compared exactly, so a trailing blank makes it
// wrong. A text that is blank once trimmed counts as nothing typed.
enum class TPasswordCheck
{
    Empty,
    Wrong,
    Right
};
TPasswordCheck CheckDownloadPassword(const QString& Typed, const QString& FilePassword);

// The entries of a list text whose file name contains Keyword, both in upper case. Keyword is
// used trimmed; the server is not asked.
QList<TFileItem> SearchFileList(const QString& ListText, const QString& Keyword);

// Web address of a shared file: FileWebRoot + owner + "/" + stored name. Empty when the owner
// or the stored name could reach outside the owner's folder.
QString MakeShareDownloadUrl(const QString& FileWebRoot, const QString& OwnerID,
                             const QString& SaveName);

// A name from the server offered as the save dialog's suggestion: its last path element with
// control characters dropped; "download" when nothing usable is left. The file is written where
// the user points the dialog, never where a name from the server says.
QString SuggestedSaveName(const QString& ServerFileName);

// The "加密" column of a row.
QString PasswordFlagText(const QString& Pwd); // "是" / "否"
