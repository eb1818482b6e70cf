/*
 * A dialog in which the user writes a post, picks a topic and an optional picture, and sends it to
 * their own account, the official one, or both. Send checks the input, freezes the texts in
 * FSending and starts a chain of asynchronous TWeibo calls: PostPersonal, then PersonalAnswered,
 * then PostOfficial, then Finish. Each later step is handed over as a callback built by Next. The
 * send button is disabled from the start of the chain until Finish, which closes the dialog only
 * when its flag reports success.
 */
#include "TfrmSendWeibo.h"

#include "core/TMeInfo.h"
#include "ui/common/TMessageBoxService.h"
#include "weibo/TWeibo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int ContentMaxLength = 140;

} // namespace

TfrmSendWeibo::TfrmSendWeibo(TWeibo& Weibo, const TMeInfo& Me, QString SiteAddress, QWidget* Parent)
    : QDialog(Parent), FWeibo(Weibo), FMe(Me), FSiteAddress(std::move(SiteAddress))
{
    BuildUi();
}

void TfrmSendWeibo::BuildUi()
{
    setWindowTitle(QStringLiteral("发送微博"));
    setFixedSize(377, 268);
    auto* layout = new QVBoxLayout(this);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(QStringLiteral("微博标题：")));
    FCmbItem = new QComboBox;
    FCmbItem->addItems({QString(), QStringLiteral("每日观察"), QStringLiteral("培训信息"),
                        QStringLiteral("盘中寄语"), QStringLiteral("交易策略"),
                        QStringLiteral("专家观点"), QStringLiteral("交易实验室")});
    titleRow->addWidget(FCmbItem, 1);
    layout->addLayout(titleRow);

    auto* group = new QGroupBox(QStringLiteral("微博内容"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(4, 4, 4, 4);
    FMmContent = new QPlainTextEdit;
    FMmContent->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Cuts typed or pasted text back to 140 characters. setPlainText fires textChanged again, but
    // the shortened text then passes the size check, so the handler stops there. The cursor is
    // moved to the end so typing continues where it was.
    connect(FMmContent, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = FMmContent->toPlainText();
        if (text.size() <= ContentMaxLength)
            return;
        FMmContent->setPlainText(text.left(ContentMaxLength));
        FMmContent->moveCursor(QTextCursor::End);
    });
    groupLayout->addWidget(FMmContent);
    layout->addWidget(group, 1);

    auto* imageRow = new QHBoxLayout;
    imageRow->addWidget(new QLabel(QStringLiteral("图片：")));
    FEdtImage = new QLineEdit;
    // The folder icon inside the edit opens the file chooser, but a path can also be typed in
    // directly.
    QAction* browse = FEdtImage->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                           QLineEdit::TrailingPosition);
    connect(browse, &QAction::triggered, this, &TfrmSendWeibo::ChooseImage);
    imageRow->addWidget(FEdtImage, 1);
    layout->addLayout(imageRow);

    auto* bottom = new QHBoxLayout;
    FCbToOfficial = new QCheckBox(QStringLiteral("官方微博"));
    FCbToPerson = new QCheckBox(QStringLiteral("私人微博"));
    FCbToOfficial->setChecked(true);
    FCbToPerson->setChecked(true);
    bottom->addWidget(FCbToOfficial);
    bottom->addWidget(FCbToPerson);
    bottom->addStretch(1);
    FBtnSend = new QPushButton(QStringLiteral("发送"));
    auto* exit = new QPushButton(QStringLiteral("取消"));
    bottom->addWidget(FBtnSend);
    bottom->addWidget(exit);
    layout->addLayout(bottom);

    connect(FBtnSend, &QPushButton::clicked, this, &TfrmSendWeibo::Send);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    FMmContent->setFocus();
}

void TfrmSendWeibo::ChooseImage()
{
    const QString file = QFileDialog::getOpenFileName(
        this, {}, {}, QStringLiteral("图片文件 (*.jpg *.jpeg *.bmp *.png *.gif)"));
    if (!file.isEmpty())
        FEdtImage->setText(file);
}

void TfrmSendWeibo::Send()
{
    // Content is checked after trimming, so whitespace alone counts as empty.
    const QString content = FMmContent->toPlainText().trimmed();
    if (content.isEmpty()) {
        MessageBoxes().Error(QStringLiteral("微博内容不能为空！"), this, MsgCaption::Hint);
        return;
    }
    if (!FCbToOfficial->isChecked() && !FCbToPerson->isChecked()) {
        MessageBoxes().Error(QStringLiteral("请选择需要发送的微博！"), this, MsgCaption::Hint);
        return;
    }
    const TWeiboAuthor author{FMe.UserType, FMe.UserId, FMe.NickName, FMe.IBOperID};
    const QString path = FEdtImage->text().trimmed();
    // A path that does not name an existing file is dropped without a message, and the post goes
    // out without a picture.
    const QString picture = !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();

    // Every validation return above happens before this line, so input errors leave the button
    // usable. From here on, the button stays off until Finish.
    FBtnSend->setEnabled(false);
    // Body and topic are fixed now, so edits made while the posts are pending do not change what
    // is sent.
    FSending = {SendWeiboBody(author, FSiteAddress, content), WeiboTopic(FCmbItem->currentText()),
                picture};
    if (!FCbToPerson->isChecked()) {
        PostOfficial();
        return;
    }
    // Either token being non-blank counts as authorised.
    const bool authorised =
        !FMe.oauth_token.trimmed().isEmpty() || !FMe.oauth_token_secret.trimmed().isEmpty();
    // An unauthorised user is asked first. Yes runs the browser authorisation and continues with
    // its result. No continues as unauthorised, which skips straight to the official post.
    if (!authorised &&
        MessageBoxes().AskYesNo(
            MsgCaption::Hint,
            QStringLiteral("请先登录你的微博进行授权，才可以发送微博！现在就要去授权吗？"), this,
            TMessageKind::Error))
        FWeibo.Authorization(Next(&TfrmSendWeibo::PostPersonal));
    else
        PostPersonal(authorised);
}

std::function<void(bool)> TfrmSendWeibo::Next(void (TfrmSendWeibo::*Step)(bool))
{
    // The QPointer turns null when the dialog is deleted, so an answer arriving later from TWeibo
    // is ignored instead of calling into a destroyed window.
    return [alive = QPointer<TfrmSendWeibo>(this), Step](bool Ok) {
        if (alive)
            (alive.data()->*Step)(Ok);
    };
}

void TfrmSendWeibo::PostPersonal(bool Authorised)
{
    // Without authorisation the personal post is skipped, and the official one is still tried if
    // it is ticked.
    if (!Authorised) {
        PostOfficial();
        return;
    }
    // AnySent records that a post was attempted, not that it succeeded. PostOfficial combines it
    // with LastSent when it ends without an official post.
    FSending.AnySent = true;
    FWeibo.SendToTeacher(PersonalWeiboText(FSending.Topic, FSending.Body), FSending.Picture,
                         Next(&TfrmSendWeibo::PersonalAnswered));
}

void TfrmSendWeibo::PersonalAnswered(bool Sent)
{
    FSending.LastSent = Sent;
    // A failed personal post still moves on to the official one. With official unticked,
    // PostOfficial then calls Finish(false) and the window stays open.
    if (Sent && !FCbToOfficial->isChecked())
        Finish(true);
    else
        PostOfficial();
}

void TfrmSendWeibo::PostOfficial()
{
    // Example: personal ticked, official unticked and authorisation declined leaves AnySent false,
    // so Finish(false) keeps the window open.
    if (!FCbToOfficial->isChecked()) {
        Finish(FSending.AnySent && FSending.LastSent);
        return;
    }
    const TWeiboAuthor author{FMe.UserType, FMe.UserId, FMe.NickName, FMe.IBOperID};
    FSending.AnySent = true;
    // Finish receives the official post's result as its Close flag.
    FWeibo.SendToOfficial(OfficialWeiboText(author, FSending.Topic, FSending.Body),
                          FSending.Picture, Next(&TfrmSendWeibo::Finish));
}

void TfrmSendWeibo::Finish(bool Close)
{
    // The button is re-enabled in every outcome, and the content stays in the editor so a failed
    // post can be sent again.
    FBtnSend->setEnabled(true);
    if (Close)
        accept();
}
