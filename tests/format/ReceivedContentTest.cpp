/*
 * Checks how PrepareReceivedContent turns a received message and its JSON picture list into two
 * texts. Display shows a waiting image for each listed picture, and History shows that picture at
 * the web root. Tokens are expanded only in text, never inside tags. Only the first well-formed
 * old image token in text becomes a link to the old image host, and only when a host is set.
 * Picture names that are not stored-image names are ignored, and pictures beyond the policy's
 * allowance stay as text or are dropped. Each test runs with an image host set by the fixture and
 * cleared afterwards.
 */
#include "format/ReceivedContent.h"
#include "format/ChatHtml.h"
#include "format/InlineTokens.h"

#include <gtest/gtest.h>

namespace {

const QString Root = QStringLiteral("http://pics.example.test/chat/");
// The picture shown in Display while a listed picture is still to arrive.
const QString Wait = QStringLiteral("file:///w/WaitImg.gif");
const QString ReceivedDate = QStringLiteral("2024-03-01 09:30:00");
const QString HexA = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString HexB = QStringLiteral("fedcba9876543210fedcba9876543210");
// The expected old-image address is built from the host the fixture sets, so it must match
// SetImageHost.
const QString OldBase = QStringLiteral("http://img.example.test/chat/images/");

QString OldImageLink(const QString& Hex)
{
    const QString Url = OldBase + Hex + QStringLiteral(".jpg");
    return QStringLiteral("<a href=\"%1\" target=\"_blank\"><img src=\"%1\"></a>").arg(Url);
}

// Builds the picture list in the JSON shape the message carries:
// {"imagelist":[{"filename":...},...]}.
QString PictureList(const QStringList& Names)
{
    QStringList Entries;
    for (const QString& Name : Names)
        Entries << QStringLiteral(R"({"filename":"%1"})").arg(Name);
    return QStringLiteral(R"({"imagelist":[%1]})").arg(Entries.join(u','));
}

class ReceivedContentTest : public ::testing::Test
{
protected:
    void SetUp() override { SetImageHost(QStringLiteral("img.example.test")); }
    void TearDown() override { SetImageHost(QString()); }

    // Uses the default policy for Root and default limits, changing only the picture allowance,
    // which is 30 unless a test gives another.
    static TReceivedContent Prepare(const QString& Content, const QString& ImgData = QString(),
                                    int MaxPictures = 30)
    {
        TReceivedHtmlPolicy Policy = MakeReceivedHtmlPolicy(Root, TContentLimits{});
        Policy.MaxPictures = MaxPictures;
        return PrepareReceivedContent(Content, ImgData, Wait, Root, Policy);
    }

    // The body of the entry the view shows for Content: what the sender's text became.
    static QString ShownBody(const QString& Content, const QString& ImgData = QString())
    {
        // The Display text is run through FormatChatEntry, and the body is cut out between the
        // span opening and the closing "</span></DIV>". Tests therefore see what the view would
        // show.
        const QString Entry = FormatChatEntry(0, false, QString(), QString(),
                                              Prepare(Content, ImgData).Display, ReceivedDate);
        const QString Open = QStringLiteral("<span style=\"line-height:130%;\">");
        const qsizetype Begin = Entry.indexOf(Open) + Open.size();
        return Entry.mid(Begin, Entry.size() - Begin - QStringLiteral("</span></DIV>").size());
    }
};

TEST_F(ReceivedContentTest, OldImageTokenIsRewrittenOnlyWhenWellFormedAndInText)
{
    const QString Token = QStringLiteral("[img:%1]").arg(HexA);
    const struct
    {
        const char* What;
        QString Content;
        QString Body;
    } Cases[] = {
        {"the first well-formed token", QStringLiteral("a%1b[img:%2]").arg(Token, HexB),
         QStringLiteral("a") + OldImageLink(HexA) + QStringLiteral("b[img:") + HexB + u']'},
        {"upper case", Token.toUpper(), Token.toUpper()},
        {"short", QStringLiteral("x[img:abc]") + QString(40, u'y'),
         QStringLiteral("x[img:abc]") + QString(40, u'y')},
        {"not hexadecimal", QStringLiteral("[img:%1g]").arg(HexA.left(31)),
         QStringLiteral("[img:%1g]").arg(HexA.left(31))},
        // Inside an attribute the rewrite would write markup into the value.
        {"in a link address", QStringLiteral(R"(<a href="http://x.test/%1">t</a>)").arg(Token),
         QStringLiteral(R"(<a href="http://x.test/%1">t</a>)").arg(Token)},
        {"in an attribute, then in text",
         QStringLiteral(R"(<a href="http://x.test/%1">t</a>[img:%2])").arg(Token, HexB),
         QStringLiteral(R"(<a href="http://x.test/%1">t</a>)").arg(Token) + OldImageLink(HexB)},
        // Cut across tags, 38 characters would take the end tags the cleaner wrote with them.
        {"across tags", QStringLiteral("<b>[img:</b>") + QString(40, u'x'),
         QStringLiteral("<b>[img:</b>") + QString(40, u'x')},
        {"split by a tag", QStringLiteral("[img:%1<i></i>%2]").arg(HexA.left(16), HexA.mid(16)),
         QStringLiteral("[img:%1<i></i>%2]").arg(HexA.left(16), HexA.mid(16))},
        {"in a script", QStringLiteral("<script>%1</script>ok").arg(Token), QStringLiteral("ok")},
        {"in a comment", QStringLiteral("<!-- %1 -->ok").arg(Token), QStringLiteral("ok")},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ShownBody(Case.Content), Case.Body) << Case.What;

    // A token of a picture the message carries waits for that picture instead.
    EXPECT_EQ(ShownBody(Token + QStringLiteral("[img:%1]").arg(HexB),
                        PictureList({HexA + QStringLiteral(".jpg")})),
              MakeImageTag(HexA, Wait) + OldImageLink(HexB));

    // Without an old image host there is nothing to point at.
    SetImageHost(QString());
    // With the host cleared, the token passes through unchanged.
    EXPECT_EQ(ShownBody(Token), Token);
}

TEST_F(ReceivedContentTest, TokensAreExpandedOnlyInTextNeverInsideATag)
{
    const QString Listed = PictureList({HexA + QStringLiteral(".jpg")});
    // Both tokens sit inside an href, so they are left alone in both outputs, although HexA is
    // listed.
    const QString InHref =
        QStringLiteral(R"(<a href="http://x.test/[img:%1][face:01.gif]">t</a>)").arg(HexA);
    const TReceivedContent Result = Prepare(InHref, Listed);
    EXPECT_EQ(Result.Display, InHref);
    EXPECT_EQ(Result.History, InHref);

    const TReceivedContent InText = Prepare(QStringLiteral("<b>[img:%1]</b>").arg(HexA), Listed);
    EXPECT_EQ(InText.Display,
              QStringLiteral("<b>") + MakeImageTag(HexA, Wait) + QStringLiteral("</b>"));
    // In text, even inside tags, the same listed picture gives the waiting image in Display and
    // the Root address in History.
    EXPECT_EQ(InText.History, QStringLiteral("<b>") +
                                  MakeImageTag(HexA, Root + HexA + QStringLiteral(".jpg")) +
                                  QStringLiteral("</b>"));
}

TEST_F(ReceivedContentTest, OnlyStoredPictureNamesAreTaken)
{
    // Each name would pick the element and the file of a picture: the id is the name without
    // its extension and the address the web root followed by the name.
    const QString Content = QStringLiteral("[img:%1][img:a]").arg(HexA);
    // Each name tries to steer the picture's id or address: a fragment, a parent path, a query, a
    // wrong extension, a quote, or a short name. None may produce an image element in either
    // output.
    for (const QString& Name :
         {QStringLiteral("a.jpg#/%1.jpg").arg(HexA), QStringLiteral("../%1.jpg").arg(HexA),
          QStringLiteral("%1.jpg?x").arg(HexA), QStringLiteral("%1.exe").arg(HexA),
          QStringLiteral("%1\" onload=\"x.jpg").arg(HexA), QStringLiteral("a.jpg")}) {
        const TReceivedContent Result = Prepare(Content, PictureList({Name}));
        EXPECT_FALSE(Result.Display.contains(QLatin1String("<img id="))) << Name.toStdString();
        EXPECT_FALSE(Result.History.contains(QLatin1String("<img id="))) << Name.toStdString();
    }
}

TEST_F(ReceivedContentTest, AnEntryShowsAtMostItsAllowanceOfPictures)
{
    // Three pictures of the content (one picture under three names) and three listed ones:
    // an allowance of four keeps the content's three and the first listed one.
    const QString Content = QStringLiteral(R"(<img src="%1big.png?1"><img src="%1big.png?2">)"
                                           R"(<img src="%1big.png#3">[img:%2][img:%3][img:%2])")
                                .arg(Root, HexA, HexB);
    const TReceivedContent Result = Prepare(
        Content, PictureList({HexA + QStringLiteral(".jpg"), HexB + QStringLiteral(".png")}), 4);
    const QString Big = QStringLiteral(R"(<img src="%1big.png">)").arg(Root);
    EXPECT_EQ(Result.Display, Big + Big + Big + MakeImageTag(HexA, Wait) +
                                  QStringLiteral("[img:%1][img:%2]").arg(HexB, HexA));

    // With an allowance of 2, the third content picture is dropped entirely rather than kept as
    // text.
    EXPECT_EQ(Prepare(Content.left(Content.indexOf(u'[')), QString(), 2).Display, Big + Big);
}

} // namespace
