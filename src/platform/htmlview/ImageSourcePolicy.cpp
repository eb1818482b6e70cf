/*
 * Decides which picture sources a view may load. Remote pictures are checked by scheme, by the
 * absence of user info, and by prefix against the web root or the old image base. Local pictures
 * are checked by size and by canonical path inside the program's folders. The web root is shared
 * between threads under a read-write lock.
 */
#include "platform/htmlview/ImageSourcePolicy.h"

#include "core/TPathInfo.h"
#include "format/ChatHtml.h"
#include "format/ReceivedHtml.h"

#include <QFileInfo>
#include <QReadWriteLock>

namespace {

QReadWriteLock RootLock;
QString& RootValue()
{
    static QString Root;
    return Root;
}

// Both paths are canonical, so links and ".." cannot lead outside. The added "/" stops /data from
// matching /database/x, and a folder that does not resolve gives an empty path and denies.
bool IsInside(const QString& CanonicalFile, const QString& Folder)
{
    const QString Canonical = QFileInfo(Folder).canonicalFilePath();
    return !Canonical.isEmpty() && CanonicalFile.startsWith(Canonical + u'/');
}

} // namespace

void SetImageWebRoot(const QString& Root)
{
    QWriteLocker Lock(&RootLock);
    RootValue() = Root.trimmed();
}

QString ImageWebRoot()
{
    QReadLocker Lock(&RootLock);
    return RootValue();
}

bool IsAllowedRemoteImage(const QUrl& Url)
{
    const QString Scheme = Url.scheme().toLower();
    if (Scheme != QLatin1String("http") && Scheme != QLatin1String("https"))
        return false;
    if (!Url.userInfo().isEmpty())
        return false;
    if (IsUrlBelowRoot(Url, ImageWebRoot()))
        return true;
    // The old image base counts only while an image host is set.
    return !ImageHost().isEmpty() && IsUrlBelowRoot(Url, OldImageBase());
}

bool IsAllowedLocalImage(const QString& Path)
{
    const QFileInfo Info(Path);
    // A missing file, a directory or an oversized file is refused before any path resolution.
    if (!Info.isFile() || Info.size() > MaxImageBytes)
        return false;
    const QString Canonical = Info.canonicalFilePath();
    return IsInside(Canonical, PathInfo().BinPath()) ||
           IsInside(Canonical, PathInfo().InstallDataPath()) ||
           IsInside(Canonical, PathInfo().DataRoot());
}
