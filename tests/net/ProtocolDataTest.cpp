#include "net/ProtocolData.h"

#include "core/json/TJsonWriter.h"

#include <gtest/gtest.h>

namespace {

TEST(ProtocolData, PackNestsTheInnerTextAsAnEscapedString)
{
    TJsonWriter inner;
    inner.BeginObject().AddString(u"userid", u"a/b").AddString(u"userpwd", u"p").EndObject();
    EXPECT_EQ(inner.Text(), QStringLiteral("{\"userid\":\"a\\/b\",\"userpwd\":\"p\"}"));
    EXPECT_EQ(PackProtocolData(10018, inner.Text()),
              QStringLiteral("{\"protocol\":10018,\"data\":\"{\\\"userid\\\":\\\"a\\\\\\/b\\\","
                             "\\\"userpwd\\\":\\\"p\\\"}\",\"version\":48}"));
}

TEST(ProtocolData, RoundTripKeepsEveryCharacter)
{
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
    EXPECT_EQ(version, 0);

    ASSERT_TRUE(UnpackProtocolData(
        QStringLiteral("{\"version\":7,\"protocol\":10009,\"data\":{\"roomlist\":[]}}"), protocol,
        data, version));
    EXPECT_EQ(data, QStringLiteral("{\"roomlist\":[]}"));
    EXPECT_EQ(version, 7);
}

TEST(ProtocolData, UnpackFailsOnAnythingButAnObject)
{
    const char* bad[] = {"", "[]", "42", "\"text\"", "{\"protocol\":", "{\"protocol\":1}}"};
    for (const char* text : bad) {
        int protocol = 0, version = 0;
        QString data;
        EXPECT_FALSE(UnpackProtocolData(QString::fromLatin1(text), protocol, data, version))
            << text;
    }
}

} // namespace
