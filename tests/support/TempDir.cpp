/*
 * Wraps a QTemporaryDir and throws when it cannot be created. File paths inside it are built from
 * a folder path that ends in a slash.
 */
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace quillon::test {

TempDir::TempDir()
{
    if (!FDir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

QString TempDir::path() const
{
    return FDir.path() + QLatin1Char('/');
}

QString TempDir::file(const QString& relative) const
{
    return path() + relative;
}

void TempDir::write(const QString& relative, const QByteArray& bytes) const
{
    const QString full = file(relative);
    // Parent folders are made first, so "sub/x.bin" works without a separate mkpath. An existing
    // file is truncated.
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
}

QByteArray ReadFileBytes(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace quillon::test
