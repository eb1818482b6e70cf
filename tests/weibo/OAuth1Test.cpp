/*
 * Checks the OAuth 1.0 helpers one by one: percent-encoding, the signature base string, the
 * HMAC-SHA1 signature, the Authorization header and form encoding. The base string test and the
 * signature test reuse one worked example, so a fault in either step shows as a mismatch against
 * its fixed output. The header tests check which parameters appear and that each call draws a
 * fresh nonce unless one is passed in.
 */
#include "weibo/OAuth1.h"

#include <gtest/gtest.h>

namespace {

// Only letters, digits and the four marks -._~ stay as they are; every other byte becomes %XX in
// upper-case hex, and non-ASCII text is encoded from its UTF-8 bytes, as the two-character case
// shows.
TEST(OAuth1, PercentEncodingLeavesOnlyTheUnreservedCharacters)
{
    const struct
    {
        QString In;
        const char* Out;
    } cases[] = {
        {QStringLiteral("abcXYZ019-._~"), "abcXYZ019-._~"},
        {QStringLiteral("a b+c&d=e/f"), "a%20b%2Bc%26d%3De%2Ff"},
        {QStringLiteral("*!'()"), "%2A%21%27%28%29"},
        {QStringLiteral("微博"), "%E5%BE%AE%E5%8D%9A"},
        {QStringLiteral("%"), "%25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OAuth1::Encode(c.In), QByteArray(c.Out)) << c.In.toStdString();
}

// The worked example of a signed status update that OAuth libraries are checked against.
TEST(OAuth1, SignsAPublishedExampleExactly)
{
    const QUrl url(QStringLiteral("https://api.twitter.com/1/statuses/update.json?include_entities=true"));
    const OAuth1::TParams params = {
        {QStringLiteral("status"), QStringLiteral("Hello Ladies + Gentlemen, a signed OAuth request!")},
        {QStringLiteral("oauth_consumer_key"), QStringLiteral("xvz1evFS4wEEPTGEFPHBog")},
        {QStringLiteral("oauth_nonce"), QStringLiteral("kYjzVBB8Y0ZFabxSWbWovY3uYSQ2pTgmZeNu2VS4cg")},
        {QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1")},
        {QStringLiteral("oauth_timestamp"), QStringLiteral("1318622958")},
        {QStringLiteral("oauth_token"), QStringLiteral("379629081-TrCcUDmFiGpMDrEGElAFRpVFFO2IwXVlP3tqZFKd")},
        {QStringLiteral("oauth_version"), QStringLiteral("1.0")},
    };
    // The method is upper-cased, the URL's query parameter is merged with the given ones and all
    // are sorted by name, and values are encoded twice, so a space in the status appears as %2520.
    const QByteArray base = OAuth1::BaseString("post", url, params);
    EXPECT_EQ(base,
              QByteArray("POST&https%3A%2F%2Fapi.twitter.com%2F1%2Fstatuses%2Fupdate.json&include_"
                         "entities%3Dtrue%26oauth_consumer_key%3Dxvz1evFS4wEEPTGEFPHBog%26oauth_"
                         "nonce%3DkYjzVBB8Y0ZFabxSWbWovY3uYSQ2pTgmZeNu2VS4cg%26oauth_signature_"
                         "method%3DHMAC-SHA1%26oauth_timestamp%3D1318622958%26oauth_token%"
                         "3D379629081-TrCcUDmFiGpMDrEGElAFRpVFFO2IwXVlP3tqZFKd%26oauth_version%"
                         "3D1.0%26status%3DHello%2520Ladies%2520%252B%2520Gentlemen%252C%2520a%"
                         "2520signed%2520OAuth%2520request%2521"));
    // The key is the encoded consumer secret and token secret joined by an ampersand; the result
    // is the Base64 HMAC-SHA1 of the base string.
    EXPECT_EQ(OAuth1::Sign(base, QStringLiteral("kAcSOqF21Fu85e7zjz7ZN2U4ZRhfV3WpwPAoE3Z7kBw"),
                           QStringLiteral("LswwdoUaIvS8ltyTt5jkRh4J50vUPVVHtR2YPi5kE")),
              QStringLiteral("tnnArxj06cWHq44gCs1OSKk/jLY="));
}

TEST(OAuth1, BaseUriDropsDefaultPortsAndSortsRepeatedNamesByValue)
{
    // Scheme and host are lower-cased, the default port 80 and the fragment are dropped, the path
    // keeps its case and its existing %20 is encoded again as %2520, and the repeated name a is
    // ordered by value, 1 before 3; the empty value for c still gives c%3D.
    const QByteArray base = OAuth1::BaseString(
        "GET", QUrl(QStringLiteral("HTTP://Example.COM:80/r%20v/X?b=2&a=3&a=1#frag")),
        {{QStringLiteral("c"), QString()}});
    EXPECT_EQ(base, QByteArray("GET&http%3A%2F%2Fexample.com%2Fr%2520v%2FX&a%3D1%26a%3D3%26b%3D2%26c%3D"));
    // A non-default port such as 8080 stays in the base URI.
    EXPECT_TRUE(OAuth1::BaseString("GET", QUrl(QStringLiteral("http://h:8080/")), {})
                    .startsWith("GET&http%3A%2F%2Fh%3A8080%2F&"));
}

TEST(OAuth1, HeaderCarriesEveryProtocolParameterAndAFreshNonce)
{
    const OAuth1::TCredentials credentials{QStringLiteral("key"), QStringLiteral("secret"),
                                           QStringLiteral("tok"), QStringLiteral("ts")};
    const QUrl url(QStringLiteral("http://127.0.0.1:9/api/t/add"));
    const QByteArray first = OAuth1::AuthorizationHeader(
        "POST", url, credentials, {{QStringLiteral("oauth_verifier"), QStringLiteral("v 1")}}, {});
    const QByteArray second = OAuth1::AuthorizationHeader("POST", url, credentials, {}, {});
    ASSERT_TRUE(first.startsWith("OAuth "));
    for (const char* part :
         {"oauth_consumer_key=\"key\"", "oauth_token=\"tok\"", "oauth_signature_method=\"HMAC-SHA1\"",
          "oauth_version=\"1.0\"", "oauth_verifier=\"v%201\"", "oauth_signature=\"", "oauth_nonce=\""})
        EXPECT_TRUE(first.contains(part)) << part;
    const auto nonce = [](const QByteArray& Header) {
        // 13 is the length of oauth_nonce=" so the slice starts right after the opening quote and
        // runs to the closing one.
        const qsizetype at = Header.indexOf("oauth_nonce=\"") + 13;
        return Header.mid(at, Header.indexOf('"', at) - at);
    };
    // Two calls with the same inputs must differ in nonce, or a replayed request would sign the
    // same.
    EXPECT_NE(nonce(first), nonce(second));
    EXPECT_GE(nonce(first).size(), 16);

    // The trailing arguments fix the nonce and the timestamp, and the empty token pair before them
    // leaves oauth_token out of the header entirely.
    const QByteArray fixed = OAuth1::AuthorizationHeader("POST", url, {QStringLiteral("key"), QStringLiteral("secret"), {}, {}},
                                                         {}, {}, QStringLiteral("n"), QStringLiteral("1"));
    EXPECT_FALSE(fixed.contains("oauth_token=")) << "no token before there is one";
}

TEST(OAuth1, FormsRoundTrip)
{
    const OAuth1::TParams params = {{QStringLiteral("oauth_token"), QStringLiteral("a=b&c")},
                                    {QStringLiteral("content"), QStringLiteral("微博 +1")}};
    // Values holding = and & or non-ASCII text come back unchanged after encoding and parsing.
    EXPECT_EQ(OAuth1::ParseForm(OAuth1::EncodeForm(params)), params);
    // In the parsed form a plus decodes to a space, a bare name without = is accepted, and an
    // absent name gives an empty string.
    EXPECT_EQ(OAuth1::FormValue(OAuth1::ParseForm("x=1&y=a+b&z"), QStringLiteral("y")),
              QStringLiteral("a b"));
    EXPECT_EQ(OAuth1::FormValue(OAuth1::ParseForm("x=1"), QStringLiteral("none")), QString());
}

} // namespace
