// Chat rendering costs: formatting one message, replaying a room's history into a chat view,
// and the memory of many open chat views. Each is measured beside the least any renderer must
// do for the same content, in the same run.
//
// Goals: a 1,000-entry replay laid out in under 300 ms; 15 views of 2,000 entries each in
// under 400 MB for the whole process; a late picture swapped in a 5,000-entry view within 2×
// of the same swap in a 10-entry view.

#include "format/ChatHtml.h"
#include "platform/htmlview/HtmlViewFunctions.h"
#include "platform/htmlview/RichHtmlView.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QTextBrowser>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>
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
