// What one received envelope costs the GUI thread: unpack, parse the inner object, build the
// records and raise the event, for a 300-byte room message and a 200-room list.
//
// Beside it, in the same run:
//  - the same bytes parsed twice with QJsonDocument (envelope, then the inner text), what
//    the client would do with Qt's own parser (parsing only: no records, no event);
//  - the envelope parsed once with simdjson, the floor for reading these bytes at all;
//  - both documents parsed with simdjson and every value of the inner one read (no records,
//    no event): the least a client must do with these bytes, as simdjson does it.
//    simdjson refuses raw control characters inside strings, which the server sends, so it
//    can serve only as a yardstick here, not as the client's parser.
// The trace line is off (a logging rule), as in a build where nobody reads debug output.

#include "core/json/TJsonWriter.h"
#include "net/ProtocolData.h"
#include "net/TVekAppClient.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>
#include <simdjson.h>

namespace {

QString RoomMessageEnvelope()
{
    TJsonWriter w;
    w.BeginObject()
        .AddInt(u"roomid", 17)
        .AddString(u"deptid", u"D01")
        .AddString(u"fromuser", u"expert01")
        .AddString(u"touser", u"")
        .AddInt(u"fromusertype", 2)
        .AddBool(u"fromuseribteach", true)
        .AddString(u"fromnickname", u"王老师")
        .AddString(u"createdate", u"2026-03-01 09:30:15")
        .AddString(u"content", u"沪铜早盘震荡偏强，关注68000压力，回落可轻仓试多[/f12]")
        .AddString(u"font", u"{\"name\":\"宋体\",\"size\":10,\"color\":0}")
        .AddString(u"imgdata", u"")
        .AddBool(u"isalone", false)
        .AddBool(u"Ishistory", false)
        .EndObject();
    return PackProtocolData(10006, w.Text());
}

QString RoomListEnvelope(int Rooms)
{
    TJsonWriter w;
    w.BeginObject().Key(u"roomlist").BeginArray();
    for (int i = 0; i < Rooms; ++i) {
        w.BeginObject()
            .AddInt(u"roomid", 1000 + i)
            .AddString(u"roomname", QStringLiteral("专家课堂%1").arg(i))
            .AddInt(u"usercount", i % 50)
            .AddString(u"createtime", u"2026-01-05 08:00:00")
            .AddString(u"createuser", QStringLiteral("expert%1").arg(i % 20))
            .AddString(u"nickname", u"李老师")
            .AddBool(u"needpwd", i % 7 == 0)
            .AddString(u"roompwd", u"")
            .AddString(u"roommark", u"有色金属日内策略")
            .AddString(u"roomdeptid", u"D01")
            .AddString(u"belong", u"0000")
            .AddString(u"belongname", u"全部")
            .AddString(u"backlist", u"c100|c200|")
            .AddString(u"assistantlist", u"s01|")
            .AddBool(u"isonline", i % 3 == 0)
            .AddInt(u"svbegintime", 1767600000)
            .AddInt(u"svendtime", 1767607200)
            .AddInt(u"pvisits", i * 13)
            .EndObject();
    }
    w.EndArray().EndObject();
    return PackProtocolData(10009, w.Text());
}

void SetBytesCounter(benchmark::State& State, const QString& Envelope)
{
    State.counters["bytes"] = double(Envelope.toUtf8().size());
}

void BM_Dispatch_RoomMessage(benchmark::State& State)
{
    const QString envelope = RoomMessageEnvelope();
    TVekAppClient client;
    qsizetype seen = 0;
    client.SetOnRecMes([&](TMessageItem& Item) { seen += Item.Content.size(); });
    for (auto _ : State)
        client.DoReceiveData(envelope);
    benchmark::DoNotOptimize(seen);
    SetBytesCounter(State, envelope);
}

void BM_Dispatch_RoomList200(benchmark::State& State)
{
    const QString envelope = RoomListEnvelope(200);
    TVekAppClient client;
    qsizetype seen = 0;
    client.SetOnAddRoomItem([&](std::unique_ptr<TRoomItem> Room) { seen += Room->RoomID; });
    for (auto _ : State)
        client.DoReceiveData(envelope);
    benchmark::DoNotOptimize(seen);
    SetBytesCounter(State, envelope);
}

void QtDoubleParse(benchmark::State& State, const QString& Envelope)
{
    const QByteArray bytes = Envelope.toUtf8();
    for (auto _ : State) {
        const QJsonObject outer = QJsonDocument::fromJson(bytes).object();
        const QJsonDocument inner =
            QJsonDocument::fromJson(outer.value(QLatin1String("data")).toString().toUtf8());
        benchmark::DoNotOptimize(inner.isObject());
    }
    SetBytesCounter(State, Envelope);
}

void BM_QJsonDocumentTwice_RoomMessage(benchmark::State& State)
{
    QtDoubleParse(State, RoomMessageEnvelope());
}

void BM_QJsonDocumentTwice_RoomList200(benchmark::State& State)
{
    QtDoubleParse(State, RoomListEnvelope(200));
}

void SimdjsonOnce(benchmark::State& State, const QString& Envelope)
{
    const QByteArray bytes = Envelope.toUtf8();
    const simdjson::padded_string padded(bytes.constData(), size_t(bytes.size()));
    simdjson::dom::parser parser;
    for (auto _ : State) {
        std::string_view data;
        if (parser.parse(padded)["data"].get(data) != simdjson::SUCCESS)
            State.SkipWithError("simdjson could not read the envelope");
        benchmark::DoNotOptimize(data.size());
    }
    SetBytesCounter(State, Envelope);
}

void BM_SimdjsonOnce_RoomMessage(benchmark::State& State)
{
    SimdjsonOnce(State, RoomMessageEnvelope());
}

void BM_SimdjsonOnce_RoomList200(benchmark::State& State)
{
    SimdjsonOnce(State, RoomListEnvelope(200));
}

// Reads every value under Element, as a client taking the fields out would.
void Touch(simdjson::dom::element Element)
{
    switch (Element.type()) {
    case simdjson::dom::element_type::ARRAY:
        for (simdjson::dom::element Child : Element.get_array())
            Touch(Child);
        break;
    case simdjson::dom::element_type::OBJECT:
        for (simdjson::dom::key_value_pair Field : Element.get_object()) {
            benchmark::DoNotOptimize(Field.key.size());
            Touch(Field.value);
        }
        break;
    case simdjson::dom::element_type::STRING:
        benchmark::DoNotOptimize(std::string_view(Element).size());
        break;
    case simdjson::dom::element_type::INT64:
        benchmark::DoNotOptimize(int64_t(Element));
        break;
    case simdjson::dom::element_type::BOOL:
        benchmark::DoNotOptimize(bool(Element));
        break;
    default:
        benchmark::DoNotOptimize(Element.type());
    }
}

void SimdjsonBoth(benchmark::State& State, const QString& Envelope)
{
    const QByteArray bytes = Envelope.toUtf8();
    const simdjson::padded_string padded(bytes.constData(), size_t(bytes.size()));
    simdjson::dom::parser outer;
    simdjson::dom::parser inner;
    for (auto _ : State) {
        std::string_view data;
        simdjson::dom::element document;
        if (outer.parse(padded)["data"].get(data) != simdjson::SUCCESS ||
            inner.parse(data.data(), data.size()).get(document) != simdjson::SUCCESS) {
            State.SkipWithError("simdjson could not read the message");
            break;
        }
        Touch(document);
    }
    SetBytesCounter(State, Envelope);
}

void BM_SimdjsonBoth_RoomMessage(benchmark::State& State)
{
    SimdjsonBoth(State, RoomMessageEnvelope());
}

void BM_SimdjsonBoth_RoomList200(benchmark::State& State)
{
    SimdjsonBoth(State, RoomListEnvelope(200));
}

BENCHMARK(BM_Dispatch_RoomMessage);
BENCHMARK(BM_QJsonDocumentTwice_RoomMessage);
BENCHMARK(BM_SimdjsonOnce_RoomMessage);
BENCHMARK(BM_SimdjsonBoth_RoomMessage);
BENCHMARK(BM_Dispatch_RoomList200);
BENCHMARK(BM_QJsonDocumentTwice_RoomList200);
BENCHMARK(BM_SimdjsonOnce_RoomList200);
BENCHMARK(BM_SimdjsonBoth_RoomList200);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("quillon.debug=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
