/*
 * Small file helpers: file size, owner-only permissions, GUID text, recursive deletion and
 * recursive search by extension. Deletion and search both trim the folder path and normalize its
 * separators, then recurse through private helpers that never descend into a symlinked directory.
 * The asynchronous search runs FindFilesByExt through RunOneShotJob.
 */
#include "FileFunctions.h"

#include "core/OneShotJob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

qint64 GetFileSizeByName(const QString& Path)
{
    const QFileInfo info(Path);
    // Directories and missing paths both report 0.
    return info.isFile() ? info.size() : 0;
}

bool MakeFilePrivate(const QString& Path)
{
    return QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString CreateGuidString()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

namespace {

// Owner read, write and execute are added so a read-only file can be removed and a read-only
// folder can be listed and emptied.
void MakeRemovable(const QString& Path)
{
    QFile::setPermissions(Path, QFile::permissions(Path) | QFileDevice::WriteOwner |
                                    QFileDevice::ReadOwner | QFileDevice::ExeOwner);
}

void DeleteEntries(const QString& Folder)
{
    const QDir dir(Folder);
    const auto entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString full = entry.absoluteFilePath();
        // Symlinks are left unchanged, since changing their permissions would act on the target. A
        // symlinked folder goes to QFile::remove without being entered.
        if (!entry.isSymLink())
            MakeRemovable(full);
        if (entry.isDir() && !entry.isSymLink()) {
            // The contents go first because rmdir removes only empty directories.
            DeleteEntries(full);
            QDir().rmdir(full);
        } else {
            QFile::remove(full);
        }
    }
}

void CollectFiles(const QString& Folder, const QString& Ext, bool All, QStringList& Out)
{
    const QDir dir(Folder);
    const auto entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            if (!entry.isSymLink())
                CollectFiles(entry.absoluteFilePath(), Ext, All, Out);
        } else if (All || entry.fileName().endsWith(Ext, Qt::CaseInsensitive)) {
            Out << entry.absoluteFilePath();
        }
    }
}

} // namespace

void DeleteDirectoryTree(const QString& Folder)
{
    const QString path = QDir::fromNativeSeparators(Folder.trimmed());
    if (path.isEmpty() || QDir(path).isRoot() || path == QStringLiteral("/"))
        return;
    if (QFileInfo(path).isDir())
        DeleteEntries(path);
}

QString FindFilesByExt(const QString& Folder, const QString& Ext)
{
    const QString path = QDir::fromNativeSeparators(Folder.trimmed());
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return {};
    // ".*" is tested before a dot is prepended. For example, "txt" becomes ".txt" and matches
    // "A.TXT".
    const bool all = Ext == QStringLiteral(".*");
    QString ext = Ext;
    if (!ext.startsWith(QLatin1Char('.')))
        ext.prepend(QLatin1Char('.'));
    QStringList files;
    CollectFiles(path, ext, all, files);
    // An empty result string means no file matched.
    return files.join(QLatin1Char('\n'));
}

void FindFilesByExtAsync(const QString& Folder, const QString& Ext, QObject* Context,
                         std::function<void(const QString&)> Done)
{
    RunOneShotJob(
        Context, [Folder, Ext] { return FindFilesByExt(Folder, Ext); }, std::move(Done));
}
