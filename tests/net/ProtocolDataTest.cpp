/*
 * Tests the protocol envelope: PackProtocolData wraps a protocol number and a JSON text as
 * "protocol", the text as an escaped "data" string, and "version" 48, and UnpackProtocolData reads
 * the three back. Unpacking accepts any key order, a missing version and data that is an object,
 * and must agree with TJsonDocument on which texts succeed and on every value read.
 */
#include "net/ProtocolData.h"

#include "core/json/TJsonReader.h"
#include "core/json/TJsonWriter.h"

#include <gtest/gtest.h>

namespace {

TEST(ProtocolData, PackNestsTheInnerTextAsAnEscapedString)
{
    TJsonWriter inner;
    inner.BeginObject().AddString(u"userid", u"a/b").AddString(u"userpwd", u"p").EndObject();
    // The writer escapes "/" as "\/"; packing escapes the inner text once more, so that "\/"
    // becomes "\\\/" and each quote "\"" in the data string.
    EXPECT_EQ(inner.Text(), QStringLiteral("{\"userid\":\"a\\/b\",\"userpwd\":\"p\"}"));
    EXPECT_EQ(PackProtocolData(10018, inner.Text()),
              QStringLiteral("{\"protocol\":10018,\"data\":\"{\\\"userid\\\":\\\"a\\\\\\/b\\\","
                             "\\\"userpwd\\\":\\\"p\\\"}\",\"version\":48}"));
}

TEST(ProtocolData, RoundTripKeepsEveryCharacter)
{
    // A leading NUL character and an empty text must survive the round trip too.
    const QString cases[] = {
        QStringLiteral("{\"content\":\"quote \\\" slash \\/ backslash \\\\\"}"),
        QStringLiteral("{\"content\":\"line\r\nbreak\"}"),
        QStringLiteral("{\"content\":\"中文\"}"),
        QString(QChar(0)) + QStringLiteral("x"),
        QString(),
    };
    for (const QString& data : cases) {
        int protocol = 0, version = 0;
        QString out;
        ASSERT_TRUE(UnpackProtocolData(PackProtocolData(10006, data), protocol, out, version));
        EXPECT_EQ(protocol, 10006);
        EXPECT_EQ(version, 48);
        EXPECT_EQ(out, data);
    }
    // The raw newline and the non-ASCII character stay unescaped in the packed text.
    const QString packed = PackProtocolData(10006, QStringLiteral("{\"c\":\"中\nx\"}"));
    EXPECT_TRUE(packed.contains(QStringLiteral("中\nx")));
}

TEST(ProtocolData, UnpackLeniency)
{
    int protocol = -1, version = -1;
    QString data;
    ASSERT_TRUE(UnpackProtocolData(QStringLiteral("{\"protocol\":10004,\"data\":\"x\"}"), protocol,
                                   data, version));
    EXPECT_EQ(protocol, 10004);
    // A missing version reads as 0.
    EXPECT_EQ(version, 0);

    ASSERT_TRUE(UnpackProtocolData(
        QStringLiteral("{\"version\":7,\"protocol\":10009,\"data\":{\"roomlist\":[]}}"), protocol,
        data, version));
    // Data sent as an object comes back as its compact JSON text.
    EXPECT_EQ(data, QStringLiteral("{\"roomlist\":[]}"));
    EXPECT_EQ(version, 7);
}

// Envelopes of the usual shape are read by a single-pass reader that hands everything else to
// the document reader; either way the result must be what the document reader says.
TEST(ProtocolData, UnpackAgreesWithTheDocumentReader)
{
    // The cases cover duplicate keys, a quoted, exponent, fractional or overflowing protocol, data
    // of several JSON types, an escaped key name, trailing text, a broken escape, an unterminated
    // string, a trailing comma and malformed numbers; only agreement is asserted.
    const char* envelopes[] = {
        R"({"protocol":10006,"data":"{\"a\":\"x\\\"y\"}","version":48})",
        R"( { "version" : 7 , "data" : "\u4e2d\/\b\f\n\r\t\q" , "protocol" : -3 } )",
        R"({"protocol":10006,"data":"a","data":"b","protocol":5})",
        R"({"protocol":"10006","data":"x"})",
        R"({"protocol":1e3,"data":"x"})",
        R"({"protocol":1.5,"data":"x"})",
        R"({"protocol":99999999999999999999,"data":"x"})",
        R"({"protocol":4294977296,"data":"x"})",
        R"({"protocol":10009,"data":{"roomlist":[1,2]}})",
        R"({"protocol":10009,"data":[1]})",
        R"({"protocol":10009,"data":12})",
        R"({"protocol":10009,"data":null,"version":true})",
        R"({"prot\u006fcol":10006,"data":"x"})",
        R"({"protocol":1,"extra":{"a":[1,"b"]},"more":"s\"q","n":null,"t":true,"f":false})",
        R"({"protocol":1,"data":"x"} trailing)",
        R"({"protocol":1,"data":"\u12"})",
        R"({"protocol":1,"data":"unterminated)",
        R"({"protocol":1,"data":"x",})",
        R"({"protocol":-,"data":"x"})",
        R"({"protocol":01x,"data":"x"})",
        R"({})",
        R"([])",
        "",
    };
    for (const char* text : envelopes) {
        const QString envelope = QString::fromUtf8(text);
        int protocol = 0, version = 0;
        QString data;
        const bool unpacked = UnpackProtocolData(envelope, protocol, data, version);
        TJsonDocument doc;
        const bool parsed = doc.ParseObject(envelope);
        // Success must match first, and values are compared only for texts the document reader
        // accepts.
        ASSERT_EQ(unpacked, parsed) << text;
        if (!parsed)
            continue;
        EXPECT_EQ(protocol, doc.Root().GetInt(u"protocol")) << text;
        EXPECT_EQ(data, doc.Root().GetString(u"data")) << text;
        EXPECT_EQ(version, doc.Root().GetInt(u"version")) << text;
    }
}

TEST(ProtocolData, UnpackFailsOnAnythingButAnObject)
{
    // An empty text, an array, a bare number, a bare string, a truncated object and an object with
    // a stray closing brace.
    const char* bad[] = {"", "[]", "42", "\"text\"", "{\"protocol\":", "{\"protocol\":1}}"};
    for (const char* text : bad) {
        int protocol = 0, version = 0;
        QString data;
        EXPECT_FALSE(UnpackProtocolData(QString::fromLatin1(text), protocol, data, version))
            << text;
    }
}

} // namespace
