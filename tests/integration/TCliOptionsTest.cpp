/*
 * Checks TCliOptions::Parse, which turns a command line into connection options, a command and the
 * command's arguments, and ReadSecrets, which then fills the passwords from a text stream and an
 * environment. Parse returns an empty optional when it refuses, and writes the reason into the
 * error string; the tests look for a key phrase in that text. ReadSecrets is called on a parsed
 * result, after Parse has recorded where each secret must come from.
 */
#include "cli/TCliOptions.h"

#include <QProcessEnvironment>
#include <QTextStream>
#include <gtest/gtest.h>

namespace quillon::test {
namespace {

// Lets a test leave out the error string; the reason then goes into Ignored.
std::optional<TCliOptions> Parse(const QStringList& Args, QString* Error = nullptr)
{
    QString Ignored;
    return TCliOptions::Parse(Args, Error ? *Error : Ignored);
}

TEST(TCliOptionsTest, ReadsOptionsInEitherFormAndTheCommandsArguments)
{
    // Options are read in both "--name=value" and "--name value" form, and also after the command
    // word, as --password and --timeout are here. The user name is trimmed, while the password
    // keeps its inner space. "多单 --port 1" stays one text argument and changes no option.
    const auto O = Parse({"--host=10.0.0.5", "--port", "9000", "--user", " kehu01 ", "say", "2",
                          "多单 --port 1", "--password=p w", "--timeout", "5"});
    ASSERT_TRUE(O);
    EXPECT_EQ(O->Host, "10.0.0.5");
    EXPECT_EQ(O->Port, 9000);
    EXPECT_EQ(O->User, "kehu01");
    EXPECT_EQ(O->Password, "p w");
    EXPECT_FALSE(O->PasswordFromStdin);
    EXPECT_EQ(O->TimeoutSeconds, 5);
    EXPECT_EQ(O->Command, TCliOptions::Say);
    EXPECT_EQ(O->Target, "2");
    EXPECT_EQ(O->Text, QStringLiteral("多单 --port 1"));

    const auto Tail = Parse({"--user", "u", "tail", "1", "D02:3"});
    ASSERT_TRUE(Tail);
    // With no --password given, PasswordFromStdin is set.
    EXPECT_TRUE(Tail->PasswordFromStdin);
    EXPECT_EQ(Tail->TailRooms, QStringList({"1", "D02:3"}));
    // The port falls back to 8821 when --port is absent, and tail takes several rooms, including
    // the "D02:3" form.
    EXPECT_EQ(Tail->Port, 8821);

    // After "--", every word is an argument: "--verbose" becomes the talk text and leaves Verbose
    // off.
    const auto Dashes = Parse({"--user", "u", "talk", "--", "kefu01", "--verbose"});
    ASSERT_TRUE(Dashes);
    EXPECT_EQ(Dashes->Text, "--verbose");
    EXPECT_FALSE(Dashes->Verbose);
}

// A certificate check asked for without --tls would be a check on nothing.
TEST(TCliOptionsTest, CertificateOptionsAskForTheEncryptedLink)
{
    // Any one of --tls, --ca-file or --pin turns Tls on; with none of them it stays off.
    const std::pair<QStringList, bool> Cases[] = {
        {{}, false},
        {{"--tls"}, true},
        {{"--ca-file", "/tmp/ca.pem"}, true},
        {{"--pin=ab:cd"}, true},
    };
    for (const auto& [Extra, Tls] : Cases) {
        const auto O = Parse(QStringList{"--user", "u"} + Extra + QStringList{"login"});
        ASSERT_TRUE(O) << Extra.join(' ').toStdString();
        EXPECT_EQ(O->Tls, Tls) << Extra.join(' ').toStdString();
    }
    const auto O = Parse({"--user", "u", "--ca-file", "/tmp/ca.pem", "--pin", "ab:cd", "login"});
    ASSERT_TRUE(O);
    EXPECT_EQ(O->CaFile, "/tmp/ca.pem");
    EXPECT_EQ(O->Pin, "ab:cd");
}

TEST(TCliOptionsTest, RefusesWhatWouldOtherwiseFailLater)
{
    // Each case must be refused with its phrase. The cases are a port above 65535 or not a number,
    // a zero timeout, an option with no value at the end, an unknown option, a blank user, no
    // command, wrong argument counts (say takes 2, enter 1, login 0), blank text, and both room
    // password sources at once.
    const std::pair<QStringList, const char*> Cases[] = {
        {{"--user", "u", "--port", "70000", "login"}, "--port"},
        {{"--user", "u", "--port=x", "login"}, "--port"},
        {{"--user", "u", "--timeout", "0", "login"}, "--timeout"},
        {{"--user", "u", "login", "--port"}, "needs a value"},
        {{"--user", "u", "--colour", "red", "login"}, "unknown option"},
        {{"--user", "  ", "login"}, "--user"},
        {{"--user", "u"}, "no command"},
        {{"--user", "u", "say", "1"}, "takes 2"},
        {{"--user", "u", "say", "1", "   "}, "empty"},
        {{"--user", "u", "enter"}, "takes 1"},
        {{"--user", "u", "login", "extra"}, "takes 0"},
        {{"--user", "u", "--room-password", "p", "--room-password-stdin", "enter", "2"},
         "exclude each other"},
    };
    for (const auto& [Args, Reason] : Cases) {
        QString Error;
        EXPECT_FALSE(Parse(Args, &Error)) << Args.join(' ').toStdString();
        EXPECT_TRUE(Error.contains(QLatin1String(Reason)))
            << Args.join(' ').toStdString() << ": " << Error.toStdString();
    }
}

// The room password can stay off the process list: from standard input after the login
// password, or from the environment; the command line still wins over the environment.
TEST(TCliOptionsTest, PasswordsComeFromStandardInputOrTheEnvironment)
{
    QProcessEnvironment Env;
    // Env holds the room password variable, and NoEnv holds nothing.
    Env.insert(QString::fromLatin1(TCliOptions::RoomPasswordVariable), QStringLiteral("fromenv"));
    const QProcessEnvironment NoEnv;
    struct Case
    {
        QStringList Args;
        QString Stdin;
        const QProcessEnvironment* Environment;
        QString Password;
        QString RoomPassword;
    };
    // Cases in order: stdin gives the login and then the room password; with --password given,
    // stdin holds only the room password; the environment fills the room password; --room-password
    // beats the environment; no source leaves it empty; an empty stdin line gives an empty room
    // password.
    const Case Cases[] = {
        {{"--room-password-stdin"}, "login1\nroom1\n", &Env, "login1", "room1"},
        {{"--password", "pw", "--room-password-stdin"}, "room1\n", &NoEnv, "pw", "room1"},
        {{}, "login1\n", &Env, "login1", "fromenv"},
        {{"--room-password=cmd"}, "login1\n", &Env, "login1", "cmd"},
        {{}, "login1\n", &NoEnv, "login1", ""},
        {{"--room-password-stdin"}, "login1\n\n", &NoEnv, "login1", ""},
    };
    for (const Case& C : Cases) {
        const std::string Label = C.Args.join(' ').toStdString();
        auto O = Parse(QStringList{"--user", "u"} + C.Args + QStringList{"login"});
        ASSERT_TRUE(O) << Label;
        QString Text = C.Stdin;
        // The case's text is read as if typed on standard input.
        QTextStream In(&Text);
        QString Error;
        ASSERT_TRUE(O->ReadSecrets(In, *C.Environment, Error)) << Label << Error.toStdString();
        EXPECT_EQ(O->Password, C.Password) << Label;
        EXPECT_EQ(O->RoomPassword, C.RoomPassword) << Label;
    }

    auto Missing = Parse({"--user", "u", "--room-password-stdin", "login"});
    ASSERT_TRUE(Missing);
    QString Text = QStringLiteral("login1\n");
    QTextStream In(&Text);
    QString Error;
    // Only one line is given, so reading the room password hits the end of input and fails. That
    // differs from the empty line accepted above.
    EXPECT_FALSE(Missing->ReadSecrets(In, NoEnv, Error));
    EXPECT_TRUE(Error.contains(QStringLiteral("room password"))) << Error.toStdString();
}

} // namespace
} // namespace quillon::test
