/*
 * Reads the process's resident-size high-water mark, in bytes, from /proc/self/status on Linux.
 * ResetPeakMemory must run first: it restarts the mark through clear_refs and returns the starting
 * value that PeakMemoryGrowth later subtracts.
 */
#include "PeakMemory.h"

#include <QByteArray>
#include <QFile>

namespace quillon::test {
namespace {

// Finds the "Key:" line and scales its kB count to bytes, so "VmHWM:   512 kB" gives 524288.
// Returns -1 when the file cannot be opened or has no such line.
qint64 StatusValue(const QByteArray& Key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(Key + ':'))
            return line.mid(Key.size() + 1).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

} // namespace

qint64 ResetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    // Returns -1 when clear_refs cannot be opened or the write is short. The file is closed before
    // VmHWM is read so that the buffered write has reached the kernel by then.
    if (!f.open(QIODevice::WriteOnly) || f.write("5") != 1)
        return -1;
    f.close();
    return StatusValue("VmHWM");
}

qint64 PeakMemoryGrowth(qint64 Start)
{
    return StatusValue("VmHWM") - Start;
}

} // namespace quillon::test
