// Chat rendering costs: formatting one message, replaying a room's history into a chat view,
// the memory of many open chat views, and a full view shedding its oldest entries. Each is
// measured beside the least any renderer must do for the same content, or beside a plain
// document doing the same the simple way, in the same run.
//
// Goals: a 1,000-entry replay laid out in under 300 ms; 15 views of 2,000 entries each in
// under 400 MB for the whole process; a late picture swapped in a 5,000-entry view within 2×
// of the same swap in a 10-entry view; a full 5,000-entry view shedding its oldest tenth in
// under 100 ms; the heap of a view level however many entries pass through it once full.

#include "format/ChatHtml.h"
#include "platform/htmlview/HtmlViewFunctions.h"
#include "platform/htmlview/ImageSourcePolicy.h"
#include "platform/htmlview/RichHtmlView.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <benchmark/benchmark.h>
#include <deque>
#include <functional>
#include <malloc.h>
#include <memory>
#include <time.h>
#include <unistd.h>

namespace {

const QString Font = QStringLiteral(
    R"({"name":"微软雅黑","size":11,"color":3368601,"bold":false,"italic":false,"underline":false})");
const QString Date = QStringLiteral("2024-03-01 09:30:00");

QString Typed(int I)
{
    QString Text =
        QStringLiteral("螺纹钢早盘震荡偏强，%1 附近可轻仓试多，止损设在前低下方，注意控制仓位。")
            .arg(3500 + I % 200);
    if (I % 5 == 0)
        Text += QStringLiteral(" 详见 http://www.example.test/news?id=%1 ").arg(I);
    return Text;
}

QString Entry(int I)
{
    return FormatChatEntry(1 + I % 4, false, QStringLiteral("用户%1").arg(I % 37), Font,
                           TextToHtml(Typed(I), true), Date);
}

QStringList Entries(int Count)
{
    QStringList List;
    List.reserve(Count);
    for (int I = 0; I < Count; ++I)
        List.append(Entry(I));
    return List;
}

void LayOut(QTextDocument* Doc)
{
    benchmark::DoNotOptimize(Doc->documentLayout()->documentSize());
}

double ResidentMegabytes()
{
    QFile Statm(QStringLiteral("/proc/self/statm"));
    if (!Statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> Fields = Statm.readAll().split(' ');
    return Fields.size() > 1
               ? Fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
               : 0;
}

// --- one message -------------------------------------------------------------------------

void BM_FormatMessage(benchmark::State& State)
{
    int I = 0;
    for (auto _ : State)
        benchmark::DoNotOptimize(FormatChatEntry(2, false, QStringLiteral("张三"), Font,
                                                 TextToHtml(Typed(++I), true), Date));
}
BENCHMARK(BM_FormatMessage);

// Escaping and concatenation only: what any formatter of the same entry has to do.
void BM_FormatMessage_Floor(benchmark::State& State)
{
    int I = 0;
    for (auto _ : State)
        benchmark::DoNotOptimize(QStringLiteral("<div>张三 ") + Date +
                                 QStringLiteral("</div><div>") + Typed(++I).toHtmlEscaped() +
                                 QStringLiteral("</div>"));
}
BENCHMARK(BM_FormatMessage_Floor);

// --- history replay ----------------------------------------------------------------------

constexpr int ReplayEntries = 1000;

void BM_Replay1000_RichView(benchmark::State& State)
{
    const QStringList List = Entries(ReplayEntries);
    for (auto _ : State) {
        RichHtmlView View;
        View.resize(600, 400);
        View.show();
        for (const QString& Html : List)
            WriteHtmlToWeb(View, Html, true, true);
        View.FlushWrites();
        LayOut(View.document());
    }
    State.counters["entries"] = ReplayEntries;
}
BENCHMARK(BM_Replay1000_RichView)->Unit(benchmark::kMillisecond);

// The same entries when each arrives on its own turn of the event loop (a slow link).
void BM_Replay1000_RichViewOneByOne(benchmark::State& State)
{
    const QStringList List = Entries(ReplayEntries);
    for (auto _ : State) {
        RichHtmlView View;
        View.resize(600, 400);
        View.show();
        for (const QString& Html : List) {
            WriteHtmlToWeb(View, Html, true, true);
            View.FlushWrites();
        }
        LayOut(View.document());
    }
    State.counters["entries"] = ReplayEntries;
}
BENCHMARK(BM_Replay1000_RichViewOneByOne)->Unit(benchmark::kMillisecond);

// One setHtml of the whole history in a plain browser widget: the floor for the same layout.
void BM_Replay1000_SetHtmlFloor(benchmark::State& State)
{
    const QString All = Entries(ReplayEntries).join(QString());
    for (auto _ : State) {
        QTextBrowser View;
        View.resize(600, 400);
        View.show();
        View.setHtml(All);
        LayOut(View.document());
    }
    State.counters["entries"] = ReplayEntries;
}
BENCHMARK(BM_Replay1000_SetHtmlFloor)->Unit(benchmark::kMillisecond);

// --- a picture arriving late ------------------------------------------------------------

// A waiting picture swapped for the real one, in the newest entry of a view holding Arg
// entries with a picture each. A room's view swaps one for every picture posted, so the cost
// must not grow with the history it holds: the 10-entry view is the floor.
void BM_SwapPicture(benchmark::State& State)
{
    const int Count = int(State.range(0));
    RichHtmlView View;
    View.SetMaxEntries(Count);
    View.resize(600, 400);
    View.show();
    const auto Picture = [](int I) {
        return QStringLiteral("<img id=\"p%1\" src=\"WaitImg.gif\">").arg(I);
    };
    for (int I = 0; I < Count; ++I)
        WriteHtmlToWeb(View, Entry(I) + Picture(I), true, true);
    View.FlushWrites();
    int I = Count;
    for (auto _ : State) {
        WriteHtmlToWeb(View, Entry(I) + Picture(I), true, true);
        View.SetElementSrc(QStringLiteral("p%1").arg(I), QStringLiteral("real%1.jpg").arg(I));
        View.FlushWrites();
        ++I;
    }
    State.counters["entries"] = Count;
}
BENCHMARK(BM_SwapPicture)->Arg(10)->Arg(1000)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// --- memory of many open rooms -----------------------------------------------------------

constexpr int OpenViews = 15;
constexpr int EntriesPerView = 2000;

template <typename Fill> void MeasureViews(benchmark::State& State, Fill FillView)
{
    const QStringList List = Entries(EntriesPerView);
    for (auto _ : State) {
        malloc_trim(0);
        const double Before = ResidentMegabytes();
        std::vector<std::unique_ptr<QTextEdit>> Views;
        for (int V = 0; V < OpenViews; ++V)
            Views.push_back(FillView(List));
        const double After = ResidentMegabytes();
        State.counters["process_MB"] = After;
        State.counters["views_MB"] = After - Before;
    }
}

// Plain text of the same entries: the floor of keeping that much text on screen at all.
void BM_Memory15Views_PlainTextFloor(benchmark::State& State)
{
    MeasureViews(State, [](const QStringList& List) {
        auto View = std::make_unique<QTextBrowser>();
        View->resize(600, 400);
        QString Text;
        for (int I = 0; I < List.size(); ++I)
            Text += QStringLiteral("用户%1  ").arg(I % 37) + Date + u'\n' + Typed(I) + u'\n';
        View->setPlainText(Text);
        LayOut(View->document());
        return std::unique_ptr<QTextEdit>(std::move(View));
    });
}
BENCHMARK(BM_Memory15Views_PlainTextFloor)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Memory15Views_RichView(benchmark::State& State)
{
    MeasureViews(State, [](const QStringList& List) {
        auto View = std::make_unique<RichHtmlView>();
        View->resize(600, 400);
        for (const QString& Html : List)
            WriteHtmlToWeb(*View, Html, true, true);
        View->FlushWrites();
        LayOut(View->document());
        return std::unique_ptr<QTextEdit>(std::move(View));
    });
}
BENCHMARK(BM_Memory15Views_RichView)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- a full view shedding its oldest entries ---------------------------------------------

// A room's entry as it is shown: a face, and a posted picture that waits under its ID until
// its upload ends and is then swapped for its address below the image web root.
const QString PictureRoot = QStringLiteral("http://127.0.0.1:9/images/");

QString PictureId(int I)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::number(I), QCryptographicHash::Md5).toHex());
}

QString PostedEntry(int I)
{
    return Entry(I) +
           MakeImageTag(QStringLiteral("f%1").arg(I % 120),
                        QStringLiteral("face%1.gif").arg(I % 120)) +
           MakeImageTag(PictureId(I), QStringLiteral("WaitImg.gif"));
}

void Post(RichHtmlView& View, int I)
{
    WriteHtmlToWeb(View, PostedEntry(I), true, true);
    View.SetElementSrc(PictureId(I), PictureRoot + PictureId(I) + QStringLiteral(".jpg"));
    View.ScrollToEnd();
}

// What the view did before: the oldest tenth removed in the same change as the entry that
// overflowed, and every picture address ever shown kept by the document.
struct TPlainShedView
{
    explicit TPlainShedView(int Cap) : FCap(Cap)
    {
        Missing.fill(Qt::lightGray);
        View.resize(600, 400);
        View.show();
    }
    void Post(int I)
    {
        QTextCursor Cursor(View.document());
        Cursor.beginEditBlock();
        Cursor.movePosition(QTextCursor::End);
        if (FBlocks.size() > 0)
            Cursor.insertBlock();
        const int Before = View.document()->blockCount();
        const QString Src = PictureRoot + PictureId(I) + QStringLiteral(".jpg");
        View.document()->addResource(QTextDocument::ImageResource, QUrl(Src), Missing);
        Cursor.insertHtml(Entry(I) + MakeImageTag(PictureId(I), Src));
        FBlocks.push_back(View.document()->blockCount() - Before + 1);
        if (int(FBlocks.size()) > FCap) {
            int Blocks = 0;
            while (int(FBlocks.size()) > FCap - FCap / 10) {
                Blocks += FBlocks.front();
                FBlocks.pop_front();
            }
            Cursor.setPosition(0);
            Cursor.setPosition(View.document()->findBlockByNumber(Blocks).position(),
                               QTextCursor::KeepAnchor);
            Cursor.removeSelectedText();
        }
        Cursor.endEditBlock();
        QScrollBar* Bar = View.verticalScrollBar();
        LayOut(View.document());
        Bar->setValue(Bar->maximum());
    }
    QTextBrowser View;
    QImage Missing{16, 16, QImage::Format_ARGB32_Premultiplied};
    std::deque<int> FBlocks;
    int FCap;
};

double HeapMegabytes()
{
    const struct mallinfo2 Info = mallinfo2();
    return double(Info.uordblks + Info.hblkhd) / (1024.0 * 1024.0);
}

struct TRichShedView : RichHtmlView
{
    explicit TRichShedView(int Cap)
    {
        SetMaxEntries(Cap);
        resize(600, 400);
        show();
    }
    void Post(int I)
    {
        ::Post(*this, I);
        FlushWrites();
    }
    void Fill(int Count)
    {
        for (int I = 0; I < Count; ++I)
            ::Post(*this, I);
        FlushWrites();
    }
    qsizetype Formats() { return document()->allFormats().size(); }
};

struct TPlainShedViewAdapter : TPlainShedView
{
    using TPlainShedView::TPlainShedView;
    void Fill(int Count)
    {
        for (int I = 0; I < Count; ++I)
            Post(I);
    }
    qsizetype Formats() { return View.document()->allFormats().size(); }
};

// The heap of a view posted into well past its cap: once the cap is reached, what the view
// holds should stay level however many entries pass through it.
constexpr int MemoryCap = 1000;
constexpr int PostsAfterCap = 10000;

template <typename View> void MeasureShedMemory(benchmark::State& State)
{
    SetImageWebRoot(PictureRoot);
    for (auto _ : State) {
        View Shedding(MemoryCap);
        Shedding.Fill(MemoryCap);
        QCoreApplication::processEvents();
        const double Before = HeapMegabytes();
        const qsizetype FormatsBefore = Shedding.Formats();
        for (int I = MemoryCap; I < MemoryCap + PostsAfterCap; ++I) {
            Shedding.Post(I);
            if (I % 50 == 0)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        State.counters["heap_MB_per_10k_after_cap"] =
            (HeapMegabytes() - Before) * 10000.0 / PostsAfterCap;
        State.counters["formats_per_10k_after_cap"] =
            double(Shedding.Formats() - FormatsBefore) * 10000.0 / PostsAfterCap;
    }
}

void BM_ShedMemory_RichView(benchmark::State& State)
{
    MeasureShedMemory<TRichShedView>(State);
}
BENCHMARK(BM_ShedMemory_RichView)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ShedMemory_PlainBaseline(benchmark::State& State)
{
    MeasureShedMemory<TPlainShedViewAdapter>(State);
}
BENCHMARK(BM_ShedMemory_PlainBaseline)->Iterations(1)->Unit(benchmark::kMillisecond);

// The write that makes a full view of 5,000 entries shed its oldest tenth, everything that
// follows laid out and scrolled to the end: the GUI thread must not stall 100 ms on it.
constexpr int StallCap = 5000;

template <typename View> void MeasureShedStall(benchmark::State& State)
{
    SetImageWebRoot(PictureRoot);
    View Shedding(StallCap);
    Shedding.Fill(StallCap);
    int I = StallCap;
    Shedding.Post(I++); // the first shed: a tenth below the cap
    QCoreApplication::processEvents();
    double Longest = 0;
    for (auto _ : State) {
        State.PauseTiming();
        // Up to the cap again, each entry written on its own turn; the next one overflows.
        for (int K = 0; K < StallCap / 10; ++K)
            Shedding.Post(I++);
        QCoreApplication::processEvents();
        State.ResumeTiming();
        QElapsedTimer Clock;
        Clock.start();
        Shedding.Post(I++);
        Longest = std::max(Longest, double(Clock.nsecsElapsed()) / 1e6);
    }
    State.counters["longest_shed_ms"] = Longest;
}

void BM_Shed5000_RichView(benchmark::State& State)
{
    MeasureShedStall<TRichShedView>(State);
}
BENCHMARK(BM_Shed5000_RichView)->Iterations(3)->Unit(benchmark::kMillisecond);

double ThreadCpuMs()
{
    timespec Now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return double(Now.tv_sec) * 1e3 + double(Now.tv_nsec) / 1e6;
}

// A rebuild of a full view, which gives back the formats of every picture it ever showed: it
// lays out everything kept again, so the view does it only past a bound of formats. Laid out
// at once, the whole rebuild is one turn of the event loop; in slices, the view shows what it
// showed until the last slice. longest_turn_cpu_ms is what the GUI thread is held for at most
// (thread CPU time: the machine may be loaded); the goal is under 100 ms.
template <typename Rebuild> void MeasureCompact(benchmark::State& State, Rebuild RebuildView)
{
    SetImageWebRoot(PictureRoot);
    TRichShedView View(StallCap);
    View.Fill(StallCap);
    int I = StallCap;
    QCoreApplication::processEvents();
    double Longest = 0;
    int Turns = 0;
    for (auto _ : State) {
        State.PauseTiming();
        for (int K = 0; K < 200; ++K)
            View.Post(I++);
        const double Formats = double(View.Formats());
        State.ResumeTiming();
        RebuildView(View, [&](const std::function<void()>& Turn) {
            const double Start = ThreadCpuMs();
            Turn();
            Longest = std::max(Longest, ThreadCpuMs() - Start);
            ++Turns;
        });
        State.counters["formats_before"] = Formats;
        State.counters["formats_after"] = double(View.Formats());
    }
    State.counters["longest_turn_cpu_ms"] = Longest;
    State.counters["turns"] = double(Turns) / double(State.iterations());
}

void BM_Compact5000_RichView(benchmark::State& State)
{
    MeasureCompact(State, [](TRichShedView& View, const auto& Turn) {
        Turn([&] { View.CompactDocument(); });
    });
}
BENCHMARK(BM_Compact5000_RichView)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Compact5000_RichViewInSlices(benchmark::State& State)
{
    MeasureCompact(State, [](TRichShedView& View, const auto& Turn) {
        Turn([&] { View.CompactDocumentInSlices(); });
        while (View.IsLayingOut())
            Turn([] { QCoreApplication::processEvents(); });
    });
}
BENCHMARK(BM_Compact5000_RichViewInSlices)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Shed5000_PlainBaseline(benchmark::State& State)
{
    MeasureShedStall<TPlainShedViewAdapter>(State);
}
BENCHMARK(BM_Shed5000_PlainBaseline)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Views need a display; without one, draw off screen so the numbers can still be taken.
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
