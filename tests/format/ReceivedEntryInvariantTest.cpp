#include "fuzz/FuzzReceivedHtml.h"

#include "support/FuzzMutator.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Whatever a sender puts into content, font descriptor and picture list, the entry a view
// shows and the history keeps holds the invariant of FuzzReceivedHtml.h. Longer sessions over
// the same entry: scripts/fuzz-long received.

const QString HexA = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString HexB = QStringLiteral("fedcba9876543210fedcba9876543210");
const QString Listed =
    QStringLiteral(R"({"imagelist":[{"filename":"%1.jpg"},{"filename":"%2.png"}]})")
        .arg(HexA, HexB);
const QString Font = QStringLiteral(R"({"name":"宋体","size":12,"color":255,"bold":true})");

TEST(ReceivedEntryInvariant, HandMadeHostileEntriesHoldIt)
{
    const QString Token = QStringLiteral("[img:%1]").arg(HexA);
    const TEntryCase Cases[] = {
        // Old-image tokens where a rewrite after the cleaner reached into its markup.
        {QStringLiteral(R"(<a href="http://x.test/[img:%1">x</a> style="font-size:900pt" x=">)")
             .arg(QString(33, u'a')),
         Font, QString()},
        {QStringLiteral("<b>[img:</b>") + QString(40, u'x'), Font, QString()},
        {QStringLiteral("<span style=\"color:red\">[img:</span></span></DIV><DIV>") +
             QString(20, u'y'),
         Font, QString()},
        {QStringLiteral(R"(<a href="http://x.test/%1">t</a>%1)").arg(Token), Font, QString()},
        // Picture and face tokens inside attributes.
        {QStringLiteral(R"(<a href="http://x.test/%1[face:01.gif]">t</a>%1)").arg(Token), Font,
         Listed},
        // Spacing and sizes past any bound, from the content and from the font.
        {QStringLiteral(R"(<div style="margin-top:99999px;line-height:99999%">x</div>)"), Font,
         QString()},
        {QStringLiteral("x"), QStringLiteral(R"({"name":"宋体","size":100000})"), QString()},
        {QStringLiteral("x"), QStringLiteral(R"({"name":"宋体","size":-50})"), QString()},
        {QStringLiteral("x"), QStringLiteral(R"({"name":"a;b:c\"><b>","size":12})"), QString()},
        // Closing the entry, or leaving something open after it.
        {QStringLiteral(R"(hi</span></DIV><DIV style="color:#ff0000">【系统消息】<b><i>)"), Font,
         QString()},
        // A thousand names of one picture, and listed names that pick other elements.
        {QStringLiteral(R"(<img src="http://pics.example.test/chat/big.png?%1">)").repeated(50),
         Font, QString()},
        {Token.repeated(20), Font,
         QStringLiteral(R"({"imagelist":[{"filename":"a.jpg#/%1.jpg"},{"filename":"%1.jpg"}]})")
             .arg(HexA)},
        {QStringLiteral(R"(<a href="javascript:x">j</a><img src="file:///etc/passwd">)"), Font,
         QString()},
    };
    for (const TEntryCase& Case : Cases) {
        const QString Fault = CheckReceivedEntry(Case);
        EXPECT_TRUE(Fault.isEmpty()) << Case.Content.toStdString() << "\n" << Fault.toStdString();
    }
}

TEST(ReceivedEntryInvariant, RandomEntriesHoldIt)
{
    // Mixtures of the pieces hostile content is made of, with fonts of any size.
    const QStringList Pieces = {
        QStringLiteral("<div style=\"margin:1px 99999px;padding:5px\">"),
        QStringLiteral("</div>"),
        QStringLiteral("</DIV>"),
        QStringLiteral("<span style=\"line-height:130%;font-size:900pt\">"),
        QStringLiteral("</span>"),
        QStringLiteral("<b>"),
        QStringLiteral("</i>"),
        QStringLiteral("<a href='http://x.test/?a=1&b=\"2\"'>"),
        QStringLiteral("<a href=\"http://x.test/"),
        QStringLiteral("</a>"),
        QStringLiteral("<img src=\"http://pics.example.test/chat/a.png?"),
        QStringLiteral("<img src=http://pics.example.test/chat/b.png#x>"),
        QStringLiteral("<script>"),
        QStringLiteral("<!--"),
        QStringLiteral("-->"),
        QStringLiteral("<"),
        QStringLiteral(">"),
        QStringLiteral("\""),
        QStringLiteral("'"),
        QStringLiteral(" onerror=x "),
        QStringLiteral(" style=font-size:900pt "),
        QStringLiteral("[img:"),
        QStringLiteral("]"),
        HexA,
        QStringLiteral("[img:") + HexA + u']',
        QStringLiteral("[img:") + HexB + u']',
        QStringLiteral("[face:01.gif]"),
        QStringLiteral("文字"),
        QStringLiteral("&"),
        QStringLiteral("<font face=\"a;b\" color=#fff size=9>"),
        QStringLiteral("<br/>"),
    };
    QRandomGenerator Random(20261217);
    for (int Round = 0; Round < 3000; ++Round) {
        TEntryCase Case;
        for (int I = Random.bounded(1, 14); I > 0; --I)
            Case.Content += Pieces[Random.bounded(int(Pieces.size()))];
        Case.FontJson = QStringLiteral(R"({"name":"Tahoma","size":%1,"color":%2})")
                            .arg(Random.bounded(-200000, 200000))
                            .arg(Random.generate());
        if (Random.bounded(2) == 1)
            Case.ImgData = Listed;
        const QString Fault = CheckReceivedEntry(Case);
        ASSERT_TRUE(Fault.isEmpty()) << Case.Content.toStdString() << "\n" << Fault.toStdString();
    }
}

TEST(ReceivedEntryInvariant, SeedsAndBoundedMutationsHoldIt)
{
    // A bounded stand-in for a fuzzing session: every seed, then a fixed number of byte-level
    // mutations of each, with a fixed generator seed so a failure reproduces.
    const QList<QByteArray> Seeds = quillon::test::FuzzCorpus(QStringLiteral("received"));
    ASSERT_GE(Seeds.size(), 5) << "fuzz corpus missing";
    QRandomGenerator Random(20261217);
    const char Alphabet[] = "<>/\"'=;:[]\x1f -#?%0123456789abcdefimgspandivtyle";
    for (const QByteArray& Seed : Seeds) {
        for (int I = 0; I < 300; ++I) {
            QByteArray Input = Seed;
            for (int Step = Random.bounded(1, 5); Step > 0; --Step) {
                const qsizetype At = Random.bounded(int(Input.size()) + 1);
                switch (Random.bounded(4)) {
                case 0:
                    if (At < Input.size())
                        Input[At] = Alphabet[Random.bounded(int(sizeof Alphabet - 1))];
                    break;
                case 1:
                    Input.remove(At, Random.bounded(1, 12));
                    break;
                case 2: {
                    const QByteArray& Other = Seeds[Random.bounded(int(Seeds.size()))];
                    const qsizetype From = Random.bounded(int(Other.size()) + 1);
                    Input.insert(At, Other.mid(From, Random.bounded(1, 40)));
                    break;
                }
                default:
                    Input.insert(At, Alphabet[Random.bounded(int(sizeof Alphabet - 1))]);
                }
            }
            const QString Fault = CheckReceivedEntry(EntryCaseFromBytes(Input));
            ASSERT_TRUE(Fault.isEmpty()) << Input.toStdString() << "\n" << Fault.toStdString();
        }
    }
}

} // namespace
