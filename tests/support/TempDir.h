#pragma once

#include <QString>
#include <QTemporaryDir>

namespace quillon::test {

// A folder that disappears with the test; paths come back with a trailing "/" like the
// program's own folder paths.
class TempDir
{
public:
    TempDir();
    QString path() const;
    QString file(const QString& relative) const;
    void write(const QString& relative, const QByteArray& bytes) const;

private:
    QTemporaryDir FDir;
};

// The whole file, or nothing when it cannot be read.
QByteArray ReadFileBytes(const QString& Path);

} // namespace quillon::test
