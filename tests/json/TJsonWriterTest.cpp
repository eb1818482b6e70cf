/*
 * Checks the JSON text produced by AppendJsonString and by the chainable TJsonWriter. Only quote,
 * slash, backslash and NUL are escaped; every other character, control or not, is written raw,
 * which the reader's test shows it accepts. The builder inserts commas and colons by itself, keeps
 * members in call order and writes compact output without spaces.
 */
#include "core/json/TJsonWriter.h"

#include <gtest/gtest.h>

namespace {

struct EscapeCase
{
    const char* Name;
    QString Input;
    QString Expected; // the literal, quotes included
};

TEST(TJsonWriter, EscapesExactlyTheFourCharacters)
{
    const EscapeCase cases[] = {
        {"plain", QStringLiteral("abc"), QStringLiteral("\"abc\"")},
        {"quote", QStringLiteral("a\"b"), QStringLiteral("\"a\\\"b\"")},
        {"slash", QStringLiteral("a/b"), QStringLiteral("\"a\\/b\"")},
        {"backslash", QStringLiteral("a\\b"), QStringLiteral("\"a\\\\b\"")},
        {"nul", QString(QChar(0)) + QStringLiteral("x"), QStringLiteral("\"\\u0000x\"")},
        {"line breaks and tab stay raw", QStringLiteral("a\r\nb\tc"),
         QStringLiteral("\"a\r\nb\tc\"")},
        {"other control characters stay raw", QStringLiteral("\x01\x1f"),
         QStringLiteral("\"\x01\x1f\"")},
        {"chinese stays as characters", QStringLiteral("张三说"), QStringLiteral("\"张三说\"")},
        {"all four in a row", QStringLiteral("\"/\\"), QStringLiteral("\"\\\"\\/\\\\\"")},
        {"empty", QString(), QStringLiteral("\"\"")},
    };
    for (const auto& c : cases) {
        QString out;
        AppendJsonString(out, c.Input);
        EXPECT_EQ(out, c.Expected) << c.Name;
    }
}

TEST(TJsonWriter, WritesCompactMembersInOrder)
{
    TJsonWriter w;
    // 9007199254740993 is 2^53+1, which no double can represent, so it must be written from the
    // integer exactly. Key followed by BeginArray or BeginObject names a nested value, and commas
    // still appear between array items.
    w.BeginObject()
        .AddString(u"userid", u"a/b")
        .AddInt(u"big", Q_INT64_C(9007199254740993))
        .AddInt(u"neg", -5)
        .AddBool(u"ok", true)
        .AddBool(u"no", false)
        .Key(u"list")
        .BeginArray()
        .BeginObject()
        .AddString(u"filename", u"x.jpg")
        .EndObject()
        .String(u"s")
        .Int(1)
        .EndArray()
        .Key(u"empty")
        .BeginObject()
        .EndObject()
        .EndObject();
    EXPECT_EQ(w.Text(),
              QStringLiteral("{\"userid\":\"a\\/b\",\"big\":9007199254740993,\"neg\":-5,"
                             "\"ok\":true,\"no\":false,"
                             "\"list\":[{\"filename\":\"x.jpg\"},\"s\",1],\"empty\":{}}"));
}

TEST(TJsonWriter, DoublesRoundTripAndNeverBecomeNull)
{
    TJsonWriter w;
    w.BeginArray().Double(12.5).Double(0.1).Double(qQNaN()).Double(qInf()).EndArray();
    // 0.1 must print in its shortest round-trip form. NaN and infinity have no JSON form and are
    // written as 0 rather than null.
    EXPECT_EQ(w.Text(), QStringLiteral("[12.5,0.1,0,0]"));
}

TEST(TJsonWriter, RawInsertsNestedText)
{
    TJsonWriter w;
    // Raw text goes in verbatim as the value for the preceding Key, and the member after it still
    // gets its comma.
    w.BeginObject().Key(u"font").Raw(u"{\"size\":9}").AddInt(u"n", 1).EndObject();
    EXPECT_EQ(w.Text(), QStringLiteral("{\"font\":{\"size\":9},\"n\":1}"));
}

} // namespace
