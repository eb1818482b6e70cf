// One message naming a 6000x6000 picture on the image web root under 1,000 addresses
// (big.jpg?1, big.jpg?2, ...): how long the GUI thread is held at most while the view shows
// them, and what the pictures take of the shared picture memory. The present path is measured
// beside the old one in the same run: every address fetched and decoded at full size on the
// GUI thread.
//
// The entry is written to the view as it is, without the cleaner's cap of pictures per entry,
// so the view alone is measured. "waiting" is the longest block until the picture arrives
// (appending and laying out the entry of 1,000 pictures), "showing" the longest once it has
// arrived (decoding is off the GUI thread; only the layout of the decoded picture is on it).
//
// Goals: one request; showing under 50 ms; the pictures within the budget.

#include "platform/htmlview/HtmlViewFunctions.h"
#include "platform/htmlview/ImageSourcePolicy.h"
#include "platform/htmlview/PictureMemory.h"
#include "platform/htmlview/RichHtmlView.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Addresses = 1000;
constexpr int Side = 6000;

// A photo-like picture: gradients and a grid, so the JPEG is a few megabytes.
const QByteArray& BigJpeg()
{
    static const QByteArray Bytes = [] {
        QImage Image(Side, Side, QImage::Format_RGB32);
        QPainter Painter(&Image);
        QLinearGradient Gradient(0, 0, Side, Side);
        Gradient.setColorAt(0, Qt::darkBlue);
        Gradient.setColorAt(1, Qt::yellow);
        Painter.fillRect(Image.rect(), Gradient);
        Painter.setPen(Qt::white);
        for (int At = 0; At < Side; At += 37)
            Painter.drawLine(At, 0, Side - At, Side);
        Painter.end();
        QByteArray Jpeg;
        QBuffer Buffer(&Jpeg);
        Buffer.open(QIODevice::WriteOnly);
        Image.save(&Buffer, "JPEG", 85);
        return Jpeg;
    }();
    return Bytes;
}

// Serves the picture for every GET on 127.0.0.1 and counts the requests.
class PictureServer : public QObject
{
public:
    PictureServer()
    {
        FServer.listen(QHostAddress::LocalHost);
        connect(&FServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* Socket = FServer.nextPendingConnection()) {
                connect(Socket, &QTcpSocket::readyRead, Socket, [this, Socket] {
                    if (!Socket->readAll().contains("\r\n\r\n"))
                        return;
                    ++Requests;
                    Socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                        QByteArray::number(BigJpeg().size()) + "\r\nConnection: close\r\n\r\n" +
                        BigJpeg());
                    Socket->disconnectFromHost();
                });
                connect(Socket, &QTcpSocket::disconnected, Socket, &QObject::deleteLater);
            }
        });
    }
    QString Root() const
    {
        return QStringLiteral("http://127.0.0.1:%1/chat/").arg(FServer.serverPort());
    }
    int Requests = 0;

private:
    QTcpServer FServer;
};

// The longest time between two turns of the GUI thread's event loop while Until is false.
double LongestBlockMs(const std::function<bool()>& Until, int TimeoutMs = 120000)
{
    QElapsedTimer Clock;
    Clock.start();
    qint64 Last = Clock.elapsed();
    qint64 Longest = 0;
    QTimer Beat;
    Beat.setInterval(1);
    QObject::connect(&Beat, &QTimer::timeout, [&] {
        const qint64 Now = Clock.elapsed();
        Longest = std::max(Longest, Now - Last);
        Last = Now;
    });
    Beat.start();
    while (!Until() && Clock.elapsed() < TimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return double(Longest);
}

void BM_ThousandAddresses_Present(benchmark::State& State)
{
    BigJpeg();
    PictureServer Server;
    SetImageWebRoot(Server.Root());
    for (auto _ : State) {
        const qint64 Before = PictureMemoryInUse();
        auto View = std::make_unique<RichHtmlView>();
        View->resize(600, 400);
        View->show();
        int Loaded = 0;
        QObject::connect(View.get(), &RichHtmlView::RemoteImageLoaded, [&] { ++Loaded; });
        QString Html;
        for (int I = 0; I < Addresses; ++I)
            Html += QStringLiteral("<img src=\"%1big.jpg?%2\">").arg(Server.Root()).arg(I);
        WriteHtmlToWeb(*View, Html, true, true);
        QElapsedTimer Clock;
        Clock.start();
        // Until the picture is shown, then while the view lays it out in all its places.
        const double Waiting = LongestBlockMs([&] {
            View->repaint();
            return Loaded > 0;
        });
        const qint64 ShownAt = Clock.elapsed();
        const double Showing = LongestBlockMs([&] {
            View->repaint();
            return Clock.elapsed() - ShownAt > 300;
        });
        const double Longest = std::max(Waiting, Showing);
        State.counters["longest_waiting_ms"] = Waiting;
        State.counters["longest_showing_ms"] = Showing;
        State.SetIterationTime(double(Clock.elapsed()) / 1000);
        State.counters["longest_block_ms"] = Longest;
        State.counters["requests"] = Server.Requests;
        State.counters["pictures_mb"] = double(PictureMemoryInUse() - Before) / (1 << 20);
        State.counters["budget_mb"] = double(PictureMemoryBudget()) / (1 << 20);
        State.counters["within_budget"] = PictureMemoryInUse() <= PictureMemoryBudget();
    }
    SetImageWebRoot(QString());
}
BENCHMARK(BM_ThousandAddresses_Present)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The old path: each address fetched on its own and decoded at full size on the GUI thread
// when it arrived. The longest block is one such decode; a few addresses show it.
void BM_ThousandAddresses_OldPathFullDecodeOnGuiThread(benchmark::State& State)
{
    const QByteArray& Bytes = BigJpeg();
    // Qt's own allocation limit would refuse the full picture; the old path decoded any picture
    // the reader allowed, so the limit is lifted to show what one such decode costs.
    const int Limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(0);
    for (auto _ : State) {
        double Longest = 0;
        qint64 Charged = 0;
        for (int I = 0; I < 3; ++I) {
            QElapsedTimer Clock;
            Clock.start();
            const QImage Shown = ChargePicture(QImage::fromData(Bytes), Charged);
            benchmark::DoNotOptimize(Shown.bits());
            Longest = std::max(Longest, double(Clock.elapsed()));
        }
        ReleasePictures(Charged);
        State.SetIterationTime(Longest / 1000);
        State.counters["longest_block_ms"] = Longest;
        State.counters["requests"] = Addresses;
        State.counters["full_picture_mb"] = double(qint64(Side) * Side * 4) / (1 << 20);
    }
    QImageReader::setAllocationLimit(Limit);
}
BENCHMARK(BM_ThousandAddresses_OldPathFullDecodeOnGuiThread)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
