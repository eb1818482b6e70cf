/*
 * Holds the shared-files window's rules as plain functions without widgets: icon choice by
 * extension, file-name parts, window caption, edit rights, password checks, keyword search,
 * download URLs, safe local save names and the password flag text.
 */
#include "ui/files/logic/FileShareRules.h"

#include "core/RecordJson.h"
#include "core/TMeInfo.h"
#include "core/UserType.h"
#include "transfer/TransferNames.h"

#include <QUrl>

namespace {

QString Extension(const QString& FileName)
{
    // Only the last path part is looked at, so a dot in a folder name is ignored. For example,
    // "a.b\\Notes.TXT" gives ".txt", and a name without a dot gives empty.
    const QString name = FileNamePart(FileName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

} // namespace

int FileIconIndex(const QString& FileName)
{
    struct TIconRow
    {
        // Five fixed slots per row; the unused ones are null and skipped by the Candidate test.
        const char* Extensions[5];
        int Icon;
    };
    // ".xlsl" is what the icon set was drawn for; a newer spreadsheet gets the plain icon.
    static const TIconRow Rows[] = {
        {{".rar", ".zip"}, 0},
        {{".doc", ".wps"}, 1},
        {{".xls", ".xlsl"}, 2},
        {{".htm", ".html", ".asp"}, 3},
        {{".bat"}, 4},
        {{".ini", ".inf"}, 5},
        {{".exe", ".com"}, 6},
        {{".txt"}, 7},
        {{".dll"}, 8},
        {{".jpg", ".jpeg", ".bmp", ".gif", ".png"}, 9},
    };
    const QString ext = Extension(FileName);
    // 10 is the plain icon, used for no extension and for any extension outside the table.
    if (ext.isEmpty())
        return 10;
    for (const TIconRow& Row : Rows)
        for (const char* Candidate : Row.Extensions)
            if (Candidate && ext == QLatin1String(Candidate))
                return Row.Icon;
    return 10;
}

QString FileNamePart(const QString& Path)
{
    // Cuts after the last slash of either kind. For example, "a/b\\c.txt" gives "c.txt", and with
    // neither slash the index is -1, so mid(0) returns the whole string.
    const qsizetype cut = qMax(Path.lastIndexOf(QLatin1Char('/')), Path.lastIndexOf(QLatin1Char('\\')));
    return Path.mid(cut + 1);
}

QString FileShareCaption(const TMeInfo* Contact)
{
    if (!Contact)
        return QStringLiteral("我的共享文件");
    // For example, "NickName[UserId] 的共享文件". A null contact means the user's own list.
    return Contact->NickName + QLatin1Char('[') + Contact->UserId + QStringLiteral("] 的共享文件");
}

TFileShareRights FileShareRightsFor(bool IsContactList, int LoginUserType)
{
    // The user's own list always allows changes. A contact's list allows them only for service and
    // super-admin users, and upload, edit and delete are always granted together.
    const bool mayChange =
        !IsContactList || LoginUserType == UT_Service || LoginUserType == UT_SuperAdmin;
    return {mayChange, mayChange, mayChange};
}

TPasswordCheck CheckDownloadPassword(const QString& Typed, const QString& FilePassword)
{
    // Whitespace alone counts as empty. Otherwise the comparison is exact and untrimmed, so "abc "
    // does not match "abc".
    if (Typed.trimmed().isEmpty())
        return TPasswordCheck::Empty;
    return Typed == FilePassword ? TPasswordCheck::Right : TPasswordCheck::Wrong;
}

QList<TFileItem> SearchFileList(const QString& ListText, const QString& Keyword)
{
    // The match is a case-insensitive substring of the file name. A blank keyword matches every
    // file, since every string contains the empty one.
    const QString key = Keyword.trimmed().toUpper();
    QList<TFileItem> found;
    // A blank list returns no files without being parsed.
    if (ListText.trimmed().isEmpty())
        return found;
    for (const TFileItem& File : ReadFileList(ListText))
        if (File.FileName.toUpper().contains(key))
            found.append(File);
    return found;
}

QString MakeShareDownloadUrl(const QString& FileWebRoot, const QString& OwnerID,
                             const QString& SaveName)
{
    // If either name fails IsPlainRemoteName, the result is an empty string.
    if (!IsPlainRemoteName(OwnerID) || !IsPlainRemoteName(SaveName))
        return {};
    // Each name is one path element, whatever characters it holds.
    return FileWebRoot + QString::fromLatin1(QUrl::toPercentEncoding(OwnerID)) +
           QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(SaveName));
}

QString SuggestedSaveName(const QString& ServerFileName)
{
    QString name;
    // Works on the last path part only and drops control characters below 0x20 as well as DEL.
    for (const QChar C : FileNamePart(ServerFileName))
        if (C.unicode() >= 0x20 && C.unicode() != 0x7f)
            name.append(C);
    name = name.trimmed();
    // An empty name, ".", or "..", possibly left after trimming, falls back to "download".
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("download");
    return name;
}

QString PasswordFlagText(const QString& Pwd)
{
    // Any non-empty password, even a single space, shows 是.
    return Pwd.isEmpty() ? QStringLiteral("否") : QStringLiteral("是");
}
