// What other users write reaches the main window's pop-ups, the department notice and the talk
// windows; none of them may read a local file, block on a pipe or open a local link.

#include "MainWindowFixture.h"
#include "core/TMessageItem.h"
#include "format/ReceivedHtml.h"
#include "net/TVekAppClient.h"
#include "platform/htmlview/RichHtmlView.h"
#include "platform/htmlview/RichTextDocument.h"
#include "support/HostilePayloads.h"
#include "ui/main/logic/TContactTreeModel.h"
#include "ui/talk/TfrmHintNotice.h"
#include "ui/talk/TfrmTalk.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTextBlock>

using namespace quillon::test;

namespace {

// Goes through every fragment of every block. For each one in image format, it fetches the image
// resource the document holds under that name. The result is false only if a real image was
// loaded. A null image or the missing-picture placeholder both count as nothing loaded, and a
// document with no images passes.
bool NoPictureLoaded(QTextDocument* Doc)
{
    for (QTextBlock Block = Doc->begin(); Block.isValid(); Block = Block.next())
        for (auto It = Block.begin(); !It.atEnd(); ++It) {
            const QTextCharFormat Format = It.fragment().charFormat();
            if (!Format.isImageFormat())
                continue;
            const QImage Image =
                Doc->resource(QTextDocument::ImageResource, QUrl(Format.toImageFormat().name()))
                    .value<QImage>();
            if (!Image.isNull() && !RichTextDocument::IsMissingPicture(Image))
                return false;
        }
    return true;
}

// findChildren searches all descendants, so labels in nested widgets count too. Any format other
// than PlainText, including AutoText, fails the check, because such a label could render markup
// from a title or name.
bool OnlyPlainLabels(const QWidget& Window)
{
    for (const QLabel* Label : Window.findChildren<QLabel*>())
        if (Label->textFormat() != Qt::PlainText)
            return false;
    return true;
}

TEST(HostileContentTest, PopupShowsReceivedHtmlSafely)
{
    const HostilePayloads Payloads;
    // Each payload gets a new pop-up, so a picture loaded for one payload cannot change the result
    // for another. The title also carries an img tag, so the labels are checked as well as the
    // body.
    for (const auto& Payload : Payloads.All()) {
        TfrmHintNotice Popup(QStringLiteral("专家课堂【<img src=/dev/zero>】公告"), Payload.Html,
                             60000, QRect(0, 0, 800, 600));
        Popup.show();
        Popup.Body()->FlushWrites();
        // grab() paints the widget, so any resource the document asks for during layout and
        // painting has been requested before the checks run.
        Popup.grab();
        EXPECT_TRUE(OnlyPlainLabels(Popup)) << Payload.Name.toStdString();
        EXPECT_TRUE(NoPictureLoaded(Popup.Body()->document())) << Payload.Name.toStdString();
        EXPECT_FALSE(Popup.Body()->openLinks());
    }
    // Checked once after the loop, so it covers the pop-ups of every payload.
    EXPECT_FALSE(Payloads.FifoOpened());
}

TEST(HostileContentTest, PresenceReminderShowsTheNicknameAsText)
{
    const QString Html = PresenceReminderHtml(1, QStringLiteral("u<b>"),
                                              QStringLiteral("<img src=/dev/zero>"), true);
    EXPECT_FALSE(Html.contains(QStringLiteral("<img")));
    // The nickname's markup becomes entities inside the brackets, and the text after it is escaped
    // as well, so no tag survives in the HTML.
    EXPECT_TRUE(Html.contains(QStringLiteral("【u&lt;b&gt;】&lt;img src=/dev/zero&gt;上线了！")));

    TfrmHintNotice Popup(QStringLiteral("上线提醒"), Html, 60000, QRect(0, 0, 800, 600));
    Popup.show();
    Popup.Body()->FlushWrites();
    // The plain text shows the characters unescaped. This shows the entities were drawn as text
    // and not parsed as a tag.
    EXPECT_TRUE(Popup.Body()->toPlainText().contains(QStringLiteral("<img src=/dev/zero>上线了！")));
    QDir().mkpath(QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots"));
    Popup.grab().save(QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots/hint-presence.png"));
}

class HostileMainWindowTest : public MainWindowFixture
{
};

TEST_F(HostileMainWindowTest, BulletinsAndTalkMessagesAreCleanedAndShownSafely)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(LoginAs(QStringLiteral("kehu01")));
    auto Staff = OtherClient(QStringLiteral("kefu01"));
    // Larger than the message limit, so the cut is taken on the way too.
    const HostilePayloads Payloads(96 * 1024);
    for (const auto& Payload : Payloads.All()) {
        // The count is taken before each send and the test waits for it to grow, rather than
        // looking at a fixed index. The greeting goes to Greetings, so it does not move this
        // count.
        const qsizetype Before = Notices.size();
        // Type 3 is the kind that NoticeFlowTest shows reaching the department pane under the
        // bulletin title.
        Staff->SendNotice(-1, 3, QStringLiteral("公告") + Payload.Html);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Notices.size() > Before; }, 20000))
            << Payload.Name.toStdString();
        const QString Shown = Notices.last().Html;
        EXPECT_TRUE(Shown.startsWith(QStringLiteral("公告"))) << Shown.left(200).toStdString();
        // None of these local-path, script or scheme traces may remain after cleaning, whatever
        // the payload was.
        for (const char* Trace : {"/dev/zero", "file:", "javascript:", "data:", "<script", "<link"})
            EXPECT_FALSE(Shown.contains(QLatin1String(Trace)))
                << Payload.Name.toStdString() << Trace;
        EXPECT_FALSE(Shown.contains(Payloads.Fifo())) << Payload.Name.toStdString();

        auto* Pane = Main->findChild<RichHtmlView*>(QStringLiteral("WebDeptNotice"));
        ASSERT_NE(Pane, nullptr);
        // The pane is painted before its document is checked, so any picture it would load has
        // been asked for.
        Pane->grab();
        EXPECT_TRUE(Pane->toPlainText().startsWith(QStringLiteral("公告")));
        EXPECT_TRUE(NoPictureLoaded(Pane->document())) << Payload.Name.toStdString();
    }

    TMessageItem Item;
    Item.ToUser = QStringLiteral("kehu01");
    Item.TouserType = 1;
    // All payloads joined, at 96 KiB each, go past the message limit. So besides the greeting
    // text, the cut marker must show in the talk window.
    Item.Content = QStringLiteral("你好") + Payloads.Joined();
    Staff->SendIMMessage(Item);
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return Main->FindTalkForm(QStringLiteral("kefu01")); }, 20000));
    // qobject_cast gives null if the found form is not a TfrmTalk, and ASSERT_NE then stops the
    // test.
    auto* Talk = qobject_cast<TfrmTalk*>(Main->FindTalkForm(QStringLiteral("kefu01")));
    ASSERT_NE(Talk, nullptr);
    Talk->WebIMmes()->FlushWrites();
    Talk->grab();
    EXPECT_TRUE(OnlyPlainLabels(*Talk));
    EXPECT_TRUE(Talk->WebIMmes()->toPlainText().contains(QStringLiteral("你好")));
    EXPECT_TRUE(Talk->WebIMmes()->toPlainText().contains(ContentCutMarker()));
    EXPECT_TRUE(NoPictureLoaded(Talk->WebIMmes()->document()));
    // Checked after both the bulletins and the talk message, so it covers every view in this test.
    EXPECT_FALSE(Payloads.FifoOpened());
}

} // namespace
