/*
 * Derives the names uploads are stored under from file contents and checks remote names; the async
 * form runs the same hashing through RunOneShotJob.
 */
#include "TransferNames.h"

#include "core/OneShotJob.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

QString GetFileMD5(const QString& Path)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    QFile file(Path);
    if (file.open(QIODevice::ReadOnly)) {
        // One reused 1 MiB buffer; a read returning 0 ends the loop at end of file.
        QByteArray buffer(1 << 20, Qt::Uninitialized);
        qint64 n = 0;
        while ((n = file.read(buffer.data(), buffer.size())) > 0)
            hash.addData(QByteArrayView(buffer.constData(), n));
        // A read error halfway must not leave the digest of a prefix behind.
        if (n < 0)
            hash.reset();
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString MakeFileSaveName(const QString& Path)
{
    const QString name = QFileInfo(Path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the part from the last dot is kept: "a.tar.gz" gives the digest plus ".gz", and
    // ".profile" keeps the whole name as its extension.
    return GetFileMD5(Path) + (dot >= 0 ? name.mid(dot) : QString());
}

void MakeFileSaveNameAsync(const QString& Path, QObject* Context,
                           std::function<void(const QString&)> Done)
{
    RunOneShotJob(
        Context, [Path] { return MakeFileSaveName(Path); }, std::move(Done));
}

bool IsPlainRemoteName(const QString& Name)
{
    if (Name.isEmpty() || Name == QLatin1String(".") || Name == QLatin1String(".."))
        return false;
    for (const QChar c : Name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}
