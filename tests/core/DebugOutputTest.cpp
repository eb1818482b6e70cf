/*
 * Checks that MaskSecrets replaces the values of secret keys in logged JSON text with ***,
 * including keys inside JSON strings nested one or two escape levels deep, escaped quotes inside
 * values, numeric values and spaces around the colon. Similar keys and plain text that mentions a
 * key name are left alone.
 */
#include "core/DebugOutput.h"

#include <gtest/gtest.h>

TEST(MaskSecrets, MasksEverySecretKeyAtAnyNestingLevel)
{
    // needpwd keeps its value although pwd is masked, so a key is matched whole, not by its
    // ending.
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {R"({"userid":"u1","userpwd":"s3cret"})", R"({"userid":"u1","userpwd":"***"})"},
        {R"({"ftppwd":"p\"w"})", R"({"ftppwd":"***"})"},
        {R"({"protocol":10018,"data":"{\"userpwd\":\"abc\",\"userid\":\"u\"}"})",
         R"({"protocol":10018,"data":"{\"userpwd\":\"***\",\"userid\":\"u\"}"})"},
        {R"({"data":"{\"oauth_token_secret\":\"t\\\"x\",\"oauth_token\":\"tok\"}"})",
         R"({"data":"{\"oauth_token_secret\":\"***\",\"oauth_token\":\"***\"}"})"},
        {R"({"roomname":"R","roompwd":"room123","needpwd":true})",
         R"({"roomname":"R","roompwd":"***","needpwd":true})"},
        {R"({"fileid":3,"pwd":"f1le","mark":"m"})", R"({"fileid":3,"pwd":"***","mark":"m"})"},
        {R"({"systemappkey":"k","systemoauth_token":"st","systemoauth_token_secret":"ss"})",
         R"({"systemappkey":"k","systemoauth_token":"***","systemoauth_token_secret":"***"})"},
        // A shared-file list: JSON text inside the reply inside the envelope.
        {R"({"data":"{\"filelist\":\"[{\\\"id\\\":1,\\\"pwd\\\":\\\"x\\\"}]\"}"})",
         R"({"data":"{\"filelist\":\"[{\\\"id\\\":1,\\\"pwd\\\":\\\"***\\\"}]\"}"})"},
        {R"({"systemappsecret" : "a", "systemoauth_token_secret":"b"})",
         R"({"systemappsecret" : "***", "systemoauth_token_secret":"***"})"},
        {R"({"userpwd":12345})", R"({"userpwd":***})"},
        {R"({"content":"my userpwd is visible"})", R"({"content":"my userpwd is visible"})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskSecrets(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(MaskSecrets, TruncatedTextStillHidesTheSecret)
{
    // The value runs to the end of the text with no closing quote and is still replaced.
    EXPECT_EQ(MaskSecrets(QStringLiteral(R"({"userpwd":"abc)")),
              QStringLiteral(R"({"userpwd":"***)"));
}
