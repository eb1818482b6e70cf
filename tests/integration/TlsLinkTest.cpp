/*
 * Runs clients over TLS against the development server, using a freshly made self-signed
 * certificate, and checks which certificate settings let the login through and which refuse the
 * link with a reason. TlsClient turns on Tls with a CaFile and a Pin in a probe's server settings
 * and collects the probe's message boxes into Boxes; Refusal waits for the failed connect event
 * and returns the client's refusal text. SetUp starts the TLS server before any client is made,
 * and a test that calls StartServer replaces it with a plain one.
 */
#include "LinkFixture.h"

#include "support/SelfSignedCertificate.h"

#include <QLoggingCategory>

namespace quillon::test {
namespace {

struct TLinkCase
{
    // Name labels the case in the failure trace. UseCaFile trusts this test's certificate through
    // CaFile, and Pin is the fingerprint to pin, empty for none.
    const char* Name;
    bool UseCaFile;
    QString Pin;
};

// The loopback server behind TLS with a fresh self-signed certificate, and clients whose
// [Server] section asks for the encrypted link.
class TlsLinkTest : public LinkFixture
{
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        // Every refusal is logged as a warning; the test looks at the texts itself.
        QLoggingCategory::setFilterRules(
            QStringLiteral("quillon.debug=false\nquillon.net.warning=false"));
        // The certificate is made when the fixture is built, and its error text explains any
        // failure.
        ASSERT_TRUE(Certificate.Valid()) << Certificate.Error().toStdString();
        ASSERT_TRUE(StartTlsServer(Certificate));
    }

    // Loads the sample data and listens on loopback with port 0, letting the system choose a free
    // port. Any failure records the server's error text.
    [[nodiscard]] bool StartTlsServer(const SelfSignedCertificate& Cert)
    {
        QString Error;
        auto Data = TDevData::LoadFromFile(
            QStringLiteral(QUILLON_TEST_SOURCE_DIR "/devserver/sample-data.json"), Error);
        if (!Data)
            return false;
        Server = std::make_unique<TDevServer>(std::move(*Data));
        if (!Server->UseTls(Cert.CertificateFile(), Cert.KeyFile(), Error) ||
            !Server->Listen(QHostAddress::LocalHost, 0, Error)) {
            ADD_FAILURE() << Error.toStdString();
            return false;
        }
        return true;
    }

    ClientProbe& TlsClient(const QString& CaFile, const QString& Pin, quint16 Port = 0)
    {
        ClientProbe& Probe = NewClient(Port);
        TServerSettings S = Probe.Client().ServerSettings();
        S.Tls = true;
        S.CaFile = CaFile;
        S.Pin = Pin;
        Probe.Client().SetServerSettings(S);
        // The short handshake limit keeps the plain-server case brief, since there the client
        // waits for a TLS answer that never comes.
        Probe.Client().SetTlsHandshakeTimeoutMs(1500);
        // Box texts are recorded rather than shown, so the tests can count and compare them.
        Probe.Client().SetMessageBoxHandler(
            [this](const QString&, const QString& Text) { Boxes << Text; });
        return Probe;
    }

    // Waits until the client gave up on the link; its refusal text, empty when none came.
    QString Refusal(ClientProbe& Probe)
    {
        if (!QTest::qWaitFor([&] { return !Probe.ConnectEvents.isEmpty(); }, WaitMs))
            return {};
        // A refused link gives exactly one connect event, and it is false.
        EXPECT_EQ(Probe.ConnectEvents, QList<bool>{false});
        return Probe.Client().LinkRefusal();
    }

    SelfSignedCertificate Certificate;
    QStringList Boxes;
};

TEST_F(TlsLinkTest, TrustedOrPinnedCertificateCarriesTheLogin)
{
    const QString Fingerprint = Certificate.Fingerprint();
    // The pin is accepted both as given and in lower case without colons. A trusted CA file, a
    // pin, or both are each enough.
    const TLinkCase Cases[] = {
        {"trusted through CaFile", true, {}},
        {"self-signed but pinned", false, Fingerprint},
        {"pinned in lower case without colons", false,
         Fingerprint.toLower().remove(QLatin1Char(':'))},
        {"trusted and pinned", true, Fingerprint},
    };
    const QStringList Users = {"kehu01", "kehu02", "kehu03", "kefu01"};
    for (size_t I = 0; I < std::size(Cases); ++I) {
        SCOPED_TRACE(Cases[I].Name);
        ClientProbe& Probe =
            TlsClient(Cases[I].UseCaFile ? Certificate.CertificateFile() : QString(), Cases[I].Pin);
        // Each case logs in its own user from Users.
        ASSERT_TRUE(Probe.LoginAndWait(Users[qsizetype(I)]));
        // A successful login records no connect event and no refusal text.
        EXPECT_TRUE(Probe.ConnectEvents.isEmpty());
        EXPECT_TRUE(Probe.Client().LinkRefusal().isEmpty());
    }
    EXPECT_TRUE(Boxes.isEmpty());
}

TEST_F(TlsLinkTest, CertificateThatFailsItsCheckIsRefusedWithItsReason)
{
    const SelfSignedCertificate Other;
    ASSERT_TRUE(Other.Valid());
    // Expected is a part of the refusal text. The cases are failed verification when this
    // certificate is unknown or another one is trusted, the fingerprint text whenever another
    // certificate is pinned even if the CA check passes, a format error for a pin that is not 64
    // hex digits, and the file path when CaFile cannot be read.
    const struct
    {
        const char* Name;
        QString CaFile;
        QString Pin;
        QString Expected;
    } Cases[] = {
        {"system roots do not know it", {}, {}, QStringLiteral("证书未通过验证")},
        {"another certificate is trusted",
         Other.CertificateFile(),
         {},
         QStringLiteral("证书未通过验证")},
        {"pinned to another certificate", {}, Other.Fingerprint(), QStringLiteral("指纹")},
        {"trusted but pinned to another", Certificate.CertificateFile(), Other.Fingerprint(),
         QStringLiteral("指纹")},
        {"pin is no fingerprint", Certificate.CertificateFile(), QStringLiteral("abc123"),
         QStringLiteral("不是 64 位十六进制")},
        {"CaFile unreadable",
         QStringLiteral("/nonexistent/ca.pem"),
         {},
         QStringLiteral("/nonexistent/ca.pem")},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Cleared for each case, so Boxes holds only this case's box.
        Boxes.clear();
        ClientProbe& Probe = TlsClient(C.CaFile, C.Pin);
        Probe.Login("kehu01");
        const QString Text = Refusal(Probe);
        EXPECT_TRUE(Text.contains(C.Expected)) << Text.toStdString();
        EXPECT_TRUE(Text.contains(QStringLiteral("已拒绝连接"))) << Text.toStdString();
        // Exactly one box is shown, and its text is the refusal text.
        EXPECT_EQ(Boxes, QStringList{Text});
        // The login never went out, in clear or otherwise.
        EXPECT_TRUE(Probe.LoginReplies.isEmpty());
        EXPECT_FALSE(Server->IsOnline("kehu01"));
    }
}

TEST_F(TlsLinkTest, RepeatedRefusalShowsOneBoxUntilAServerAnswers)
{
    // Puts "00" in place of the fingerprint's first two digits, giving a well-formed pin that the
    // test expects to be refused.
    ClientProbe& Probe = TlsClient({}, Certificate.Fingerprint().replace(0, 2, "00"));
    for (int Attempt = 0; Attempt < 3; ++Attempt) {
        // Cleared so that Refusal waits for this attempt's event and not an earlier one.
        Probe.ConnectEvents.clear();
        Probe.Login("kehu01");
        ASSERT_FALSE(Refusal(Probe).isEmpty()) << Attempt;
    }
    // Three refusals but only one box: a repeated refusal is not shown again while no server has
    // answered.
    EXPECT_EQ(Boxes.size(), 1);
}

TEST_F(TlsLinkTest, PlainServerIsRefusedNotSpokenToInClear)
{
    ASSERT_TRUE(StartServer()); // the fixture's plain server, replacing the TLS one
    ClientProbe& Probe = TlsClient(Certificate.CertificateFile(), {});
    Probe.Login("kehu01");
    const QString Text = Refusal(Probe);
    // The plain server never answers the handshake, so the client gives up after TlsClient's 1.5 s
    // limit, and the refusal says the handshake got no answer.
    EXPECT_TRUE(Text.contains(QStringLiteral("没有应答加密握手"))) << Text.toStdString();
    EXPECT_TRUE(Probe.LoginReplies.isEmpty());
    EXPECT_FALSE(Server->IsOnline("kehu01"));
}

} // namespace
} // namespace quillon::test
