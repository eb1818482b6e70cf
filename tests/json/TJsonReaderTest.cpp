/*
 * Checks how TJsonDocument parses text and how TJsonValue reads it back. Parsing is lenient about
 * raw characters inside strings but strict about structure, nesting depth and the number of
 * values. The typed getters never fail: a missing or mistyped key reads as zero, false or empty,
 * and an object or array reads as its exact source text. Member lookups must find the right value
 * in any reading order, with the last duplicate key winning. The last case parses TJsonWriter
 * output to show the two agree.
 */
#include "core/json/TJsonReader.h"
#include "core/json/TJsonWriter.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

TEST(TJsonReader, AcceptsRawControlAndNonAsciiCharactersInStrings)
{
    TJsonDocument doc;
    // Strict JSON forbids raw CR, LF, tab and U+0001 inside a string. The reader keeps them as
    // they are and also keeps non-ASCII text.
    const QString text = QStringLiteral("{\"content\":\"第一行\r\n\t第二行\x01\"}");
    ASSERT_TRUE(doc.ParseObject(text));
    EXPECT_EQ(doc.Root().GetString(u"content"), QStringLiteral("第一行\r\n\t第二行\x01"));
}

TEST(TJsonReader, MissingOrMistypedKeysReadAsZeroFalseEmpty)
{
    TJsonDocument doc;
    ASSERT_TRUE(doc.ParseObject(QStringLiteral("{\"a\":null,\"o\":{},\"arr\":[]}")));
    const TJsonValue root = doc.Root();
    // null, an empty object, an empty array and an absent key all give zero or false from every
    // numeric and boolean getter.
    for (const char16_t* key : {u"missing", u"a", u"o", u"arr"}) {
        EXPECT_EQ(root.GetInt(key), 0) << QString::fromUtf16(key).toStdString();
        EXPECT_EQ(root.GetInt64(key), 0);
        EXPECT_FALSE(root.GetBool(key));
        EXPECT_EQ(root.GetDouble(key), 0.0);
    }
    EXPECT_EQ(root.GetString(u"missing"), QString());
    EXPECT_EQ(root.GetString(u"a"), QString());
    // Indexing through a missing member gives another non-existent value rather than failing, so
    // chained lookups need no checks between steps.
    EXPECT_FALSE(root[u"missing"][u"deeper"].Exists());
    EXPECT_EQ(root[u"missing"].Size(), 0);
}

TEST(TJsonReader, KeysAreCaseSensitive)
{
    TJsonDocument doc;
    ASSERT_TRUE(doc.ParseObject(QStringLiteral("{\"Ishistory\":true,\"OnlineTime\":2.5}")));
    EXPECT_TRUE(doc.Root().GetBool(u"Ishistory"));
    EXPECT_FALSE(doc.Root().GetBool(u"ishistory"));
    EXPECT_EQ(doc.Root().GetDouble(u"OnlineTime"), 2.5);
    EXPECT_EQ(doc.Root().GetDouble(u"onlinetime"), 0.0);
}

struct NumberCase
{
    const char* Json;
    qint32 Int;
    qint64 Int64;
    double Dbl;
    bool Bool;
};

TEST(TJsonReader, NumberConversions)
{
    // Ints keep the low 32 bits. 4294967297 = 2^32+1 gives 1, 2^31 wraps to the minimum qint32,
    // INT64_MAX gives -1 and INT64_MIN gives 0. Fractions truncate, so 12.75 gives 12. A quoted
    // number converts like the bare number. The string "true" gives no number but reads as true.
    const NumberCase cases[] = {
        {"0", 0, 0, 0, false},
        {"-7", -7, -7, -7, true},
        {"4294967297", 1, Q_INT64_C(4294967297), 4294967297.0, true}, // low 32 bits kept
        {"2147483648", qint32(0x80000000u), Q_INT64_C(2147483648), 2147483648.0, true},
        {"9223372036854775807", -1, Q_INT64_C(9223372036854775807), 9223372036854775807.0, true},
        {"-9223372036854775808", 0, qint64(Q_UINT64_C(0x8000000000000000)), -9223372036854775808.0,
         true},
        {"12.75", 12, 12, 12.75, true},
        {"1e3", 1000, 1000, 1000.0, true},
        {"true", 1, 1, 1, true},
        {"false", 0, 0, 0, false},
        {"\"42\"", 42, 42, 42, true},
        {"\"true\"", 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        TJsonDocument doc;
        // Parse is used rather than ParseObject, although every case is wrapped in an object
        // anyway.
        ASSERT_TRUE(doc.Parse(QStringLiteral("{\"v\":%1}").arg(QLatin1String(c.Json)))) << c.Json;
        const TJsonValue v = doc.Root()[u"v"];
        EXPECT_EQ(v.ToInt(), c.Int) << c.Json;
        EXPECT_EQ(v.ToInt64(), c.Int64) << c.Json;
        EXPECT_DOUBLE_EQ(v.ToDouble(), c.Dbl) << c.Json;
        EXPECT_EQ(v.ToBool(), c.Bool) << c.Json;
    }
}

TEST(TJsonReader, EscapesAreDecoded)
{
    TJsonDocument doc;
    ASSERT_TRUE(doc.ParseObject(
        QStringLiteral("{\"s\":\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u0041\\u5f20\\ud83d\\ude00\"}")));
    // The surrogate pair must combine into the single character that the four-byte UTF-8 sequence
    // decodes to, not two separate halves.
    EXPECT_EQ(doc.Root().GetString(u"s"),
              QStringLiteral("\"\\/\b\f\n\r\tA张") + QString::fromUtf8("\xF0\x9F\x98\x80"));
}

TEST(TJsonReader, ObjectsAndArraysReadAsTheirJsonText)
{
    TJsonDocument doc;
    const QString inner = QStringLiteral("{\"userid\":\"a\" , \"n\":[1, 2]}");
    ASSERT_TRUE(doc.ParseObject(QStringLiteral("{\"data\": %1 ,\"x\":1}").arg(inner)));
    // The spaces around %1 are not part of the value. The spaces inside the object are kept, so
    // the text must match inner exactly.
    EXPECT_EQ(doc.Root().GetString(u"data"), inner);
    EXPECT_EQ(doc.Root()[u"data"][u"n"].ToString(), QStringLiteral("[1, 2]"));
}

TEST(TJsonReader, IteratesArraysAndObjectsInOrder)
{
    TJsonDocument doc;
    ASSERT_TRUE(doc.ParseObject(QStringLiteral("{\"list\":[{\"id\":1,\"sub\":[9,9]},{\"id\":2},[],{"
                                               "\"id\":3}],\"o\":{\"a\":1,\"b\":[2],\"c\":3}}")));
    QList<int> ids;
    for (const TJsonValue item : doc.Root()[u"list"])
        ids << item.GetInt(u"id");
    // The empty array has no "id" and contributes 0. The nested "sub" array must be skipped
    // without producing extra items.
    EXPECT_EQ(ids, QList<int>({1, 2, 0, 3}));
    QStringList values;
    for (const TJsonValue v : doc.Root()[u"o"])
        values << v.ToString();
    // Iterating an object yields its member values in text order. The array value comes back as
    // its text.
    EXPECT_EQ(values, QStringList({"1", "[2]", "3"}));
    int n = 0;
    for (const TJsonValue v : doc.Root()[u"none"]) {
        Q_UNUSED(v);
        ++n;
    }
    // A missing member iterates zero times.
    EXPECT_EQ(n, 0);
}

TEST(TJsonReader, LastOfDuplicateKeysWinsAndEscapedKeysMatch)
{
    TJsonDocument doc;
    // The escaped key "b\/c" must match the plain key "b/c" after decoding.
    ASSERT_TRUE(doc.ParseObject(QStringLiteral("{\"a\":1,\"b\\/c\":5,\"a\":2}")));
    EXPECT_EQ(doc.Root().GetInt(u"a"), 2);
    EXPECT_EQ(doc.Root().GetInt(u"b/c"), 5);
}

// Lookups start where the previous one stopped; whatever the order of reading, each key
// must give its own value, and a repeated key its last one.
TEST(TJsonReader, MemberLookupsInAnyOrderGiveEachKeysValue)
{
    QString many = QStringLiteral("{");
    for (int i = 0; i < 80; ++i)
        many += QStringLiteral("\"k%1\":%1,").arg(i);
    // k7 appears twice, at position 7 and again as the last member. Reading k79 before k7 checks
    // that the lookup still finds the later 700 rather than the earlier 7.
    many += QStringLiteral("\"k7\":700}");
    const struct
    {
        QString Text;
        QList<std::pair<QString, int>> Reads; // key and expected value, in reading order
    } cases[] = {
        {QStringLiteral("{\"a\":1,\"b\":2,\"c\":3}"),
         {{"a", 1}, {"b", 2}, {"c", 3}, {"c", 3}, {"a", 1}, {"x", 0}, {"b", 2}}},
        {QStringLiteral("{\"a\":1,\"b\":2,\"a\":3}"), {{"b", 2}, {"a", 3}, {"a", 3}}},
        // Same length, first, middle and last character: only the full text tells them apart.
        {QStringLiteral("{\"axyb\":1,\"azyb\":2,\"\":3}"),
         {{"azyb", 2}, {"axyb", 1}, {"", 3}, {"axb", 0}}},
        {QStringLiteral("{\"k\\u0031\":1,\"k1\":2,\"k2\":3}"), {{"k2", 3}, {"k1", 2}}},
        {many, {{"k79", 79}, {"k7", 700}, {"k0", 0}, {"k8", 8}}},
    };
    for (const auto& c : cases) {
        TJsonDocument doc;
        ASSERT_TRUE(doc.ParseObject(c.Text)) << c.Text.toStdString();
        const TJsonValue root = doc.Root();
        for (const auto& [key, value] : c.Reads)
            EXPECT_EQ(root.GetInt(key), value)
                << c.Text.left(60).toStdString() << " " << key.toStdString();
    }
}

TEST(TJsonReader, RejectsMalformedText)
{
    const char* bad[] = {
        "",          "{",           "{\"a\":}",          "{\"a\" 1}",  "{\"a\":1,}",
        "{a:1}",     "{\"a\":tru}", "{\"a\":\"x}",       "[1 2]",      "{} x",
        "{\"a\":-}", "{\"a\":1.}",  "{\"a\":\"\\u12\"}", "{\"a\":01x}"};
    for (const char* text : bad) {
        TJsonDocument doc;
        EXPECT_FALSE(doc.Parse(QString::fromLatin1(text))) << text;
        // A failed parse must leave no root, so a caller cannot read a half-built tree.
        EXPECT_FALSE(doc.Root().Exists()) << text;
    }
}

TEST(TJsonReader, RefusesNestingBeyondTheLimitWithoutCrashing)
{
    TJsonDocument doc;
    const int deep = TJsonDocument::MaxDepth + 10;
    // One document is reused, so a refusal must not spoil the next parse. One level below MaxDepth
    // must still pass.
    EXPECT_FALSE(doc.Parse(QString(deep, QLatin1Char('[')) + QString(deep, QLatin1Char(']'))));
    const int ok = TJsonDocument::MaxDepth - 1;
    EXPECT_TRUE(doc.Parse(QString(ok, QLatin1Char('[')) + QString(ok, QLatin1Char(']'))));
}

// A small text of many tiny values must not make the reader allocate without bound.
TEST(TJsonReader, RefusesDocumentsWithMoreValuesThanTheCap)
{
    const auto array = [](qsizetype Values) {
        QString text = QStringLiteral("[");
        for (qsizetype i = 0; i < Values; ++i)
            text += i ? QStringLiteral(",0") : QStringLiteral("0");
        return text + QLatin1Char(']');
    };
    TJsonDocument doc;
    // With a cap of 5, array(4) counts the array plus four elements, which is exactly 5. array(5)
    // counts 6 and is refused.
    doc.SetMaxNodes(5);
    EXPECT_TRUE(doc.Parse(array(4))) << "the array and its four elements: exactly the cap";
    EXPECT_FALSE(doc.Parse(array(5)));
    // The refused parse also clears the root from the earlier successful parse.
    EXPECT_FALSE(doc.Root().Exists());
    const QString twoMembers = QString::fromLatin1(R"({"a":1,"b":"x"})");
    const QString threeMembers = QString::fromLatin1(R"({"a":1,"b":"x","c":true})");
    // An object with two members counts the object, two keys and two values, which is 5. Three
    // members count 7.
    EXPECT_TRUE(doc.Parse(twoMembers)) << "keys count as values";
    EXPECT_FALSE(doc.Parse(threeMembers));

    TJsonDocument standard;
    EXPECT_EQ(standard.MaxNodes(), TJsonDocument::DefaultMaxNodes);
    // array(DefaultMaxNodes - 1) holds exactly DefaultMaxNodes values counting the array itself.
    EXPECT_TRUE(standard.Parse(array(TJsonDocument::DefaultMaxNodes - 1)));
    EXPECT_FALSE(standard.Parse(array(TJsonDocument::DefaultMaxNodes)));
}

TEST(TJsonReader, ReadsBackWhatTheWriterWrites)
{
    // This covers every character the writer escapes (quote, slash, backslash, NUL), plus raw CR
    // LF and non-ASCII characters that it leaves unescaped.
    const QString tricky = QStringLiteral("a\"b/c\\d\r\n张") + QChar(0) + QStringLiteral("end");
    TJsonWriter w;
    // This value is outside the 32-bit range, so only GetInt64 can return it whole.
    w.BeginObject().AddString(u"s", tricky).AddInt(u"n", Q_INT64_C(-123456789012)).EndObject();
    TJsonDocument doc;
    ASSERT_TRUE(doc.ParseObject(w.Text()));
    EXPECT_EQ(doc.Root().GetString(u"s"), tricky);
    EXPECT_EQ(doc.Root().GetInt64(u"n"), Q_INT64_C(-123456789012));
}

} // namespace
