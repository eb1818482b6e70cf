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

TfrmSendWeibo::TfrmSendWeibo(TWeibo& Weibo, const TMeInfo& Me, QString SiteAddress,
                             QWidget* Parent)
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
    QAction* browse =
        FEdtImage->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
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
    const QString body = SendWeiboBody(author, FSiteAddress, content);
    const QString topic = WeiboTopic(FCmbItem->currentText());
    const QString path = FEdtImage->text().trimmed();
    const QString picture = !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();

    FBtnSend->setEnabled(false);
    // The posts wait for the service with events running; the window may be closed meanwhile.
    QPointer<TfrmSendWeibo> alive(this);
    const bool close = Post(body, topic, picture);
    if (!alive)
        return;
    FBtnSend->setEnabled(true);
    if (close)
        accept();
}

bool TfrmSendWeibo::Post(const QString& Body, const QString& Topic, const QString& Picture)
{
    QPointer<TfrmSendWeibo> alive(this);
    bool lastSent = false;
    bool anySent = false;
    if (FCbToPerson->isChecked()) {
        const QString text = PersonalWeiboText(Topic, Body);
        bool authorised =
            !FMe.oauth_token.trimmed().isEmpty() || !FMe.oauth_token_secret.trimmed().isEmpty();
        if (!authorised &&
            MessageBoxes().AskYesNo(
                MsgCaption::Hint,
                QStringLiteral("请先登录你的微博进行授权，才可以发送微博！现在就要去授权吗？"),
                this, TMessageKind::Error))
            authorised = FWeibo.Authorization();
        if (!alive)
            return false;
        if (authorised) {
            lastSent = FWeibo.SendToTeacher(text, Picture);
            anySent = true;
            if (!alive)
                return false;
            if (lastSent && !FCbToOfficial->isChecked())
                return true;
        }
    }
    if (FCbToOfficial->isChecked()) {
        const TWeiboAuthor author{FMe.UserType, FMe.UserId, FMe.NickName, FMe.IBOperID};
        lastSent = FWeibo.SendToOfficial(OfficialWeiboText(author, Topic, Body), Picture);
        anySent = true;
    }
    return anySent && lastSent;
}
