/*
 * Tests the send-microblog dialog end to end over the real HTTP port and a fake service that
 * checks every signature. The fixture gives TWeibo the official pair, stores any newly authorised
 * pair in the user record, and routes messages through the scoped message box service into a
 * recorder whose queued answers reply to questions. Pressing send disables the button until every
 * post has been answered, which SendAndWait relies on. The tests cover authorising on demand, the
 * order and wording of posts, which boxes are ticked, the picture, failures that keep the window
 * open and the checks run before anything is sent.
 */
#include "weibo/view/TfrmSendWeibo.h"
#include "core/TMeInfo.h"
#include "support/FakeMicroblogServer.h"
#include "support/TempDir.h"
#include "ui/common/TRecordingMessageBoxService.h"
#include "weibo/TOAuthMicroblogPort.h"
#include "weibo/TWeibo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace quillon::test;

namespace {

const QString AppKey = QStringLiteral("quillon-app");
const QString AppSecret = QStringLiteral("app-secret");
const QString Site = QStringLiteral("http://www.example.test/");

// The dialog over the real HTTP port, talking to a fake service that checks every signature.
class TfrmSendWeiboTest : public ::testing::Test
{
protected:
    TfrmSendWeiboTest()
    {
        Service.AddToken(QStringLiteral("official"), QStringLiteral("official-secret"));
        const TWeiboSettings settings = Service.ClientSettings();
        Weibo = std::make_unique<TWeibo>(
            std::make_unique<TOAuthMicroblogPort>(settings, [this](const QUrl& Url) {
                // Fetching the consent URL plays the user's browser, and the fake service answers
                // the port from there.
                Browser.get(QNetworkRequest(Url));
                return true;
            }));
        Weibo->SetAppKey(AppKey);
        Weibo->SetAppSecret(AppSecret);
        Weibo->AddUser(QStringLiteral("official"), QStringLiteral("official-secret"));
        Weibo->SetShowMessage([](bool IsError, const QString& Text) {
            IsError ? MessageBoxes().Error(Text, nullptr, MsgCaption::Hint)
                    : MessageBoxes().Information(Text);
        });
        Weibo->SetOnAuthorized([this](const QString& Token, const QString& Secret) {
            Me.oauth_token = Token;
            Me.oauth_token_secret = Secret;
        });
        Me.UserId = QStringLiteral("zj01");
        Me.NickName = QStringLiteral("王金山");
        // UserType picks how the author is named and linked in the post texts, as the separate
        // texts tests show case by case.
        Me.UserType = 2;
    }

    std::unique_ptr<TfrmSendWeibo> Open(const QString& Content)
    {
        auto form = std::make_unique<TfrmSendWeibo>(*Weibo, Me, Site);
        form->MmContent()->setPlainText(Content);
        return form;
    }

    // Presses "send" and waits until every post has been answered.
    static void SendAndWait(TfrmSendWeibo& Form)
    {
        Form.BtnSend()->click();
        // The button is re-enabled only once every post has answered, so this waits for the whole
        // send.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Form.BtnSend()->isEnabled(); }, 60000));
    }

    QStringList PostedTexts() const
    {
        QStringList texts;
        // Only the part of the token before its first dash is kept: granted tokens start with
        // user-, while the official token has no dash and shows whole.
        for (const QJsonObject& post : Service.Posts())
            texts.append(post.value("token").toString().section(u'-', 0, 0) + QLatin1Char(':') +
                         post.value("content").toString());
        return texts;
    }

    FakeMicroblogServer Service{AppKey, AppSecret};
    QNetworkAccessManager Browser;
    std::unique_ptr<TWeibo> Weibo;
    TMeInfo Me;
    TRecordingMessageBoxService Boxes;
    TScopedMessageBoxService Scoped{Boxes};
    TempDir Dir;
};

TEST_F(TfrmSendWeiboTest, AuthorisesOnYesThenPostsPersonalThenOfficialWithThePicture)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString picture = Dir.file(QStringLiteral("k.png"));
    ASSERT_TRUE(image.save(picture));
    Me.IBOperID = QStringLiteral("ib9");
    auto form = Open(QStringLiteral("  黄金看多  "));
    form->CmbItem()->setCurrentText(QStringLiteral("交易策略"));
    form->EdtImage()->setText(QStringLiteral(" ") + picture + QStringLiteral(" "));
    // The queued true answers Yes to the question about authorising, since no personal pair exists
    // yet.
    Boxes.Answers = {true};
    SendAndWait(*form);

    EXPECT_TRUE(Service.Refusals().isEmpty()) << Service.Refusals().join(u',').toStdString();
    const QString body =
        QStringLiteral("  http://www.example.test/hudong.asp?pid=zj01&id=ib9 黄金看多");
    // The personal post goes first and names a fixed bracketed name; the official post names the
    // author's nickname.
    EXPECT_EQ(PostedTexts(), QStringList({QStringLiteral("user:#交易策略#【Talvero】") + body,
                                          QStringLiteral("official:#交易策略#【王金山】") + body}));
    for (const QJsonObject& post : Service.Posts())
        EXPECT_EQ(post.value("pic").toString(), QStringLiteral("k.png"));
    EXPECT_FALSE(Me.oauth_token.isEmpty()) << "the new pair reached the user's record";
    EXPECT_EQ(Boxes.Texts(),
              QStringList({QStringLiteral("请先登录你的微博进行授权，才可以发送微博！现在就要去授权吗？"),
                           QStringLiteral("发送微博到个人微博成功！"),
                           QStringLiteral("发送微博到官方微博成功！")}));
    // The authorisation question is asked as an error box with Yes and No buttons.
    EXPECT_EQ(Boxes.Entries()[0].Buttons, TAnswerButtons::YesNo);
    EXPECT_EQ(Boxes.Entries()[0].Kind, TMessageKind::Error);
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(TfrmSendWeiboTest, NoOnTheQuestionStillPostsOfficiallyAndAMissingPictureIsLeftOut)
{
    Me.UserType = 1;
    Me.NickName = QStringLiteral("小张");
    auto form = Open(QStringLiteral("学习了"));
    form->EdtImage()->setText(Dir.file(QStringLiteral("gone.png")));
    // Answering No skips authorisation and the personal post, yet the official post still goes
    // out.
    Boxes.Answers = {false};
    SendAndWait(*form);
    EXPECT_EQ(PostedTexts(), QStringList({QStringLiteral("official:【小张】学习了")}));
    ASSERT_EQ(Service.Posts().size(), 1);
    // A picture file that does not exist is dropped before sending, so the post goes to the plain
    // add path and does not fail.
    EXPECT_EQ(Service.Posts()[0].value("path").toString(), QStringLiteral("/api/t/add"));
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(TfrmSendWeiboTest, AServerFailureKeepsTheWindowOpenWithItsText)
{
    Me.oauth_token = QStringLiteral("official");
    Me.oauth_token_secret = QStringLiteral("official-secret");
    // This pair becomes the second account, so the personal post needs no authorisation question.
    Weibo->AddUser(Me.oauth_token, Me.oauth_token_secret);
    Service.SetFailPosts(true);
    auto form = Open(QStringLiteral("重试"));
    form->show();
    SendAndWait(*form);
    EXPECT_EQ(Boxes.Texts(), QStringList({QStringLiteral("发送微博到个人微博失败！"),
                                          QStringLiteral("发送微博到官方微博失败！")}));
    EXPECT_TRUE(form->isVisible());
    // A result of 0 means the dialog was neither accepted nor rejected; the text stays for another
    // try.
    EXPECT_EQ(form->result(), 0);
    EXPECT_EQ(form->MmContent()->toPlainText(), QStringLiteral("重试"));
    EXPECT_TRUE(form->BtnSend()->isEnabled());

    // Only the personal account ticked, and the service back: one post, and the window closes.
    Service.SetFailPosts(false);
    form->CbToOfficial()->setChecked(false);
    SendAndWait(*form);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // The service counts the two refused posts of the first round too, so one new post makes
    // three.
    EXPECT_EQ(Service.Posts().size(), 3);
}

TEST_F(TfrmSendWeiboTest, ChecksComeBeforeAnythingIsSent)
{
    auto form = Open(QStringLiteral("  \n "));
    // Whitespace-only content is refused before the boxes are looked at.
    form->BtnSend()->click();
    form->MmContent()->setPlainText(QStringLiteral("内容"));
    form->CbToOfficial()->setChecked(false);
    form->CbToPerson()->setChecked(false);
    form->BtnSend()->click();
    EXPECT_EQ(Boxes.Texts(), QStringList({QStringLiteral("微博内容不能为空！"),
                                          QStringLiteral("请选择需要发送的微博！")}));
    // An empty log shows that neither check sent any request.
    EXPECT_TRUE(Service.Log().isEmpty());

    form->MmContent()->setPlainText(QString(200, u'字'));
    // The editor keeps only the first 140 characters of the 200 set.
    EXPECT_EQ(form->MmContent()->toPlainText().size(), 140);
}

TEST_F(TfrmSendWeiboTest, Screenshot)
{
    auto form = Open(QStringLiteral("今日黄金震荡偏强，关注1980支撑。"));
    form->CmbItem()->setCurrentText(QStringLiteral("每日观察"));
    form->show();
    // The short wait lets the shown window lay out and paint before it is grabbed.
    QTest::qWait(50);
    QDir().mkpath(QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots"));
    EXPECT_TRUE(
        form->grab().save(QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots/TfrmSendWeibo.png")));
}

} // namespace
