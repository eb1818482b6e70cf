// Rewriting the style attributes of received HTML for the rich-text engine, on one message of
// many styled tags, beside the earlier form that rebuilt the whole text for every rewritten tag;
// and cleaning the same message on receipt (no size limit, to show its growth).
//
// Goal: both linear in the message's length; 100,000 tags (about 3 MB) in about a second.

#include "format/HtmlTags.h"
#include "format/ReceivedHtml.h"
#include "platform/htmlview/RichTextHtml.h"

#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

QString Message(int Tags)
{
    QString Html;
    Html.reserve(Tags * 34);
    for (int I = 0; I < Tags; ++I)
        Html += QStringLiteral("<div style=\"padding:1px\">x</div>");
    return Html;
}

bool IsBlockTag(const QString& Name)
{
    static const QStringList Blocks = {QStringLiteral("div"),        QStringLiteral("p"),
                                       QStringLiteral("blockquote"), QStringLiteral("h1"),
                                       QStringLiteral("h2"),         QStringLiteral("h3"),
                                       QStringLiteral("h4"),         QStringLiteral("h5"),
                                       QStringLiteral("h6"),         QStringLiteral("center")};
    return Blocks.contains(Name);
}

// The earlier algorithm, kept as the baseline: a copy of the whole text per rewritten tag.
QString AdaptByCopying(const QString& Html)
{
    if (!Html.contains(QLatin1String("style"), Qt::CaseInsensitive))
        return Html;
    const QList<THtmlTag> Tags = ScanHtmlTags(Html);
    QString Out = Html;
    for (auto It = Tags.crbegin(); It != Tags.crend(); ++It) {
        const THtmlAttribute* Style = It->EndTag ? nullptr : It->Find(QStringLiteral("style"));
        if (!Style)
            continue;
        const QString Adapted = AdaptStyleForRichText(Style->Value, IsBlockTag(It->Name));
        if (Adapted != Style->Value)
            Out = SetHtmlAttribute(Out, *It, QStringLiteral("style"), Adapted);
    }
    return Out;
}

void BM_AdaptOnePass(benchmark::State& State)
{
    const QString Html = Message(int(State.range(0)));
    for (auto _ : State)
        benchmark::DoNotOptimize(AdaptHtmlForRichText(Html));
    State.SetBytesProcessed(State.iterations() * Html.size() * 2);
}

void BM_AdaptByCopyingBaseline(benchmark::State& State)
{
    const QString Html = Message(int(State.range(0)));
    for (auto _ : State)
        benchmark::DoNotOptimize(AdaptByCopying(Html));
    State.SetBytesProcessed(State.iterations() * Html.size() * 2);
}

void BM_CleanReceived(benchmark::State& State)
{
    const QString Html = Message(int(State.range(0)));
    const TReceivedHtmlPolicy Policy{.ImageRoots = {}, .MaxChars = 0};
    for (auto _ : State)
        benchmark::DoNotOptimize(CleanReceivedHtml(Html, Policy));
    State.SetBytesProcessed(State.iterations() * Html.size() * 2);
}

} // namespace

BENCHMARK(BM_CleanReceived)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdaptOnePass)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// The baseline at 100,000 tags takes minutes per run; one iteration is enough to show it.
BENCHMARK(BM_AdaptByCopyingBaseline)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdaptByCopyingBaseline)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
