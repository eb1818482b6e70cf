#include "TransferNames.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPointer>
#include <QtConcurrent>

QString GetFileMD5(const QString& Path)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    QFile file(Path);
    if (file.open(QIODevice::ReadOnly)) {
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
    return GetFileMD5(Path) + (dot >= 0 ? name.mid(dot) : QString());
}

void MakeFileSaveNameAsync(const QString& Path, QObject* Context,
                           std::function<void(const QString&)> Done)
{
    // A digest that is ready before the continuation is attached would run it at once,
    // inside this call; the extra queued step keeps Done off the caller's stack, always.
    QtConcurrent::run([Path] {
        return MakeFileSaveName(Path);
    }).then(Context, [Context, Done = std::move(Done)](const QString& Name) {
        QMetaObject::invokeMethod(
            Context,
            [guard = QPointer<QObject>(Context), Done, Name] {
                if (guard)
                    Done(Name);
            },
            Qt::QueuedConnection);
    });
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
