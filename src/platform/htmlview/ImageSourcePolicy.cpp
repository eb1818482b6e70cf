#include "platform/htmlview/ImageSourcePolicy.h"

#include "core/TPathInfo.h"
#include "format/ChatHtml.h"
#include "net/TVekAppClient.h"

#include <QDir>
#include <QFileInfo>
#include <QReadWriteLock>

namespace {

QReadWriteLock RootLock;
QString& RootValue()
{
    static QString Root;
    return Root;
}

bool IsBelow(const QUrl& Url, const QString& Prefix)
{
    if (Prefix.isEmpty())
        return false;
    const QUrl Base(Prefix);
    if (!Base.isValid() || Base.host().isEmpty())
        return false;
    if (Url.scheme().compare(Base.scheme(), Qt::CaseInsensitive) != 0 ||
        Url.host().compare(Base.host(), Qt::CaseInsensitive) != 0 || Url.port(80) != Base.port(80))
        return false;
    // Compare normalised paths, so "/chat/images/../../admin" cannot climb out of the root.
    QString BasePath = QDir::cleanPath(Base.path());
    if (!BasePath.endsWith(u'/'))
        BasePath += u'/';
    const QString Path = QDir::cleanPath(Url.path());
    return Path.startsWith(BasePath) && Path.size() > BasePath.size();
}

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
    {
        QReadLocker Lock(&RootLock);
        if (!RootValue().isEmpty())
            return RootValue();
    }
    const TVekAppClient* Client = AppClient();
    return Client ? Client->ImageWebRoot().trimmed() : QString();
}

bool IsAllowedRemoteImage(const QUrl& Url)
{
    const QString Scheme = Url.scheme().toLower();
    if (Scheme != QLatin1String("http") && Scheme != QLatin1String("https"))
        return false;
    if (!Url.userInfo().isEmpty())
        return false;
    if (IsBelow(Url, ImageWebRoot()))
        return true;
    return !ImageHost().isEmpty() && IsBelow(Url, OldImageBase());
}

bool IsAllowedLocalImage(const QString& Path)
{
    const QFileInfo Info(Path);
    if (!Info.isFile() || Info.size() > MaxImageBytes)
        return false;
    const QString Canonical = Info.canonicalFilePath();
    return IsInside(Canonical, PathInfo().BinPath()) || IsInside(Canonical, PathInfo().DataRoot());
}
