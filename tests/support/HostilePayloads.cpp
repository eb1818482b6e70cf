/*
 * Builds the named hostile HTML snippets and keeps a FIFO in a temporary folder that a background
 * thread watches, so a test can tell whether anything tried to read it. The thread starts in the
 * constructor and is stopped and joined in the destructor, before the members are destroyed and
 * the folder holding the FIFO goes away.
 */
#include "support/HostilePayloads.h"

#include <chrono>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon::test {

// FDir is declared before FFifo, so the folder exists when the FIFO's path is taken from it; a
// failing mkfifo throws before the thread is started.
HostilePayloads::HostilePayloads(qsizetype DataUrlBytes) : FFifo(FDir.file(QStringLiteral("fifo")))
{
    if (mkfifo(FFifo.toLocal8Bit().constData(), 0600) != 0)
        throw std::runtime_error("cannot make the FIFO");
    // The path is captured as bytes, so the thread never touches FFifo. Each open and close that
    // succeeds hands a waiting reader end of file within about 5 ms.
    FWatcher = std::thread([this, Path = FFifo.toLocal8Bit()] {
        while (!FStop) {
            // Opening for writing without blocking succeeds only while someone reads.
            const int Fd = open(Path.constData(), O_WRONLY | O_NONBLOCK);
            if (Fd >= 0) {
                FOpened = true;
                close(Fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const QString Fifo = FFifo;
    FPayloads = {
        {QStringLiteral("/dev/zero picture"),
         QStringLiteral(
             "<img src=\"/dev/zero\"><img src=/dev/zero><img src=\"file:///dev/zero\">")},
        {QStringLiteral("FIFO picture"),
         QStringLiteral("<img src=\"%1\"><img src=\"file://%1\">").arg(Fifo)},
        {QStringLiteral("FIFO style sheet"),
         QStringLiteral("<link rel=\"stylesheet\" href=\"%1\"><style>@import url(%1);</style>"
                        "<div style=\"background-image:url(%1)\">css</div>")
             .arg(Fifo)},
        {QStringLiteral("file: URL"),
         QStringLiteral("<img src=\"file:///etc/passwd\"><img src=\"/etc/passwd\">"
                        "<a href=\"file:///etc/passwd\">passwd</a>")},
        {QStringLiteral("data: URL"), QStringLiteral("<img src=\"data:image/png;base64,") +
                                          QString(DataUrlBytes, u'A') + QStringLiteral("\">")},
        {QStringLiteral("javascript: link"),
         QStringLiteral("<a href=\"javascript:alert(1)\">js</a><img src=x onerror=alert(1)>"
                        "<script>alert(1)</script>")},
    };
}

HostilePayloads::~HostilePayloads()
{
    // The thread sees FStop within one 5 ms sleep, so the join is short.
    FStop = true;
    FWatcher.join();
}

QString HostilePayloads::Joined() const
{
    QString Html;
    for (const Payload& P : FPayloads)
        Html += P.Html;
    return Html;
}

} // namespace quillon::test
