#pragma once

#include "support/TempDir.h"

#include <QList>
#include <QString>
#include <atomic>
#include <thread>

namespace quillon::test {

// Received HTML that must neither read a local file, nor block on a device or a pipe, nor
// open a link other than a web address, whatever shows it: pictures and style sheets naming
// /dev/zero, a FIFO with no writer and file: URLs, an inline data: picture, javascript: and
// file: links.
class HostilePayloads
{
public:
    struct Payload
    {
        QString Name;
        QString Html;
    };

    // DataUrlBytes: size of the inline picture's data (the cleaner's own test uses 200 MB;
    // views are handed what the cleaner lets through, so a smaller one shows the same there).
    explicit HostilePayloads(qsizetype DataUrlBytes = 2 * 1024 * 1024);
    ~HostilePayloads();

    const QList<Payload>& All() const { return FPayloads; }
    QString Fifo() const { return FFifo; }
    // Every payload in one text.
    QString Joined() const;
    // Whether anything opened the FIFO for reading. A watcher gives any such reader the end of
    // the file at once, so a test that would block reports the fault instead of hanging.
    bool FifoOpened() const { return FOpened; }

private:
    TempDir FDir;
    QString FFifo;
    QList<Payload> FPayloads;
    std::atomic<bool> FOpened{false};
    std::atomic<bool> FStop{false};
    std::thread FWatcher;
};

} // namespace quillon::test
