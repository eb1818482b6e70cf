/*
 * A one-to-one talk window. The constructor builds a top band with the contact's card and labels,
 * a vertical splitter with the history view above the input memo, and a bottom band of tool
 * buttons. Every contact lookup goes through ToUserInfo with FToUserID, and the card is filled
 * only on the first show, so the ID should be set before the window first appears. Sending checks
 * the memo, sends the chosen pictures through host upload threads, sends the message, and then
 * empties the memo and the picture list. Closing removes the window from the host and defers its
 * deletion.
 */
#include "ui/talk/TfrmTalk.h"

#include "core/DebugOutput.h"
#include "core/TPathInfo.h"
#include "core/UserType.h"
#include "format/ChatHtml.h"
#include "format/FontDescriptor.h"
#include "format/InlineTokens.h"
#include "format/OutgoingPictures.h"
#include "net/TVekAppClient.h"
#include "platform/htmlview/ExternalLinks.h"
#include "platform/htmlview/HtmlViewFunctions.h"
#include "platform/htmlview/RichHtmlView.h"
#include "transfer/TUploadType.h"
#include "ui/common/ChatMemo.h"
#include "ui/common/TCaptureControls.h"
#include "ui/common/TCardView.h"
#include "ui/common/TMessageBoxService.h"
#include "ui/common/TSendKeys.h"
#include "ui/common/TfrmFace.h"
#include "ui/talk/logic/ITalkHost.h"
#include "ui/talk/logic/TalkRules.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Input cap in characters, enforced as the memo's text changes.
constexpr int MesMaxLength = 500;

QLabel* PlainLabel(QWidget* Parent = nullptr)
{
    auto* Label = new QLabel(Parent);
    Label->setTextFormat(Qt::PlainText); // names and numbers come from the server
    return Label;
}

} // namespace

TfrmTalk::TfrmTalk(TVekAppClient& Client, ITalkHost& Host, QWidget* Parent)
    : QWidget(Parent, Qt::Window), FClient(Client), FHost(Host)
{
    setObjectName(QStringLiteral("frmTalk"));
    // BuildUi must run first, since the next two lines use the view and the memo it creates.
    BuildUi();
    FWebIMmes->Navigate(QStringLiteral("about:blank"));
    ApplyMemoFont(FMmoMes, FHost.TalkFont());
    resize(493, 472);
}

TfrmTalk::~TfrmTalk() = default;

// --- building -------------------------------------------------------------------------------

void TfrmTalk::BuildUi()
{
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(2, 2, 2, 2);
    Layout->addWidget(BuildTopBand());
    FSplitter = new QSplitter(Qt::Vertical, this);
    FWebIMmes = new RichHtmlView;
    FWebIMmes->setObjectName(QStringLiteral("WebIMmes"));
    FWebIMmes->setAccessibleName(QStringLiteral("交谈记录"));
    FWebIMmes->SetSilent(true);
    // The history keeps at most as many entries as the host's limits allow.
    FWebIMmes->SetMaxEntries(FHost.ContentLimits().MaxViewEntries);
    FMmoMes = new QPlainTextEdit;
    FMmoMes->setObjectName(QStringLiteral("MmoMes"));
    FMmoMes->setAccessibleName(QStringLiteral("输入消息"));
    QObject::connect(FMmoMes, &QPlainTextEdit::textChanged, FMmoMes, [this] {
        const QString Text = FMmoMes->toPlainText();
        // Example: pasting 600 characters leaves the first 500 with the cursor at the end.
        // setPlainText fires textChanged again, which finds 500 and returns, so this does not
        // loop.
        if (Text.size() <= MesMaxLength)
            return;
        FMmoMes->setPlainText(Text.left(MesMaxLength));
        QTextCursor Cursor = FMmoMes->textCursor();
        Cursor.movePosition(QTextCursor::End);
        FMmoMes->setTextCursor(Cursor);
    });
    FSplitter->addWidget(FWebIMmes);
    FSplitter->addWidget(FMmoMes);
    // Stretch factors and initial sizes both give the history three quarters of the height.
    FSplitter->setStretchFactor(0, 75);
    FSplitter->setStretchFactor(1, 25);
    FSplitter->setSizes({750, 250});
    Layout->addWidget(FSplitter, 1);
    Layout->addWidget(BuildBottomBand());
}

QWidget* TfrmTalk::BuildTopBand()
{
    auto* Band = new QWidget;
    auto* Layout = new QHBoxLayout(Band);
    Layout->setContentsMargins(0, 0, 0, 0);
    FGbZhuanJia = new QGroupBox;
    auto* CardLayout = new QVBoxLayout(FGbZhuanJia);
    CardLayout->setContentsMargins(2, 2, 2, 2);
    FWebZhuanJia = new TCardView;
    FWebZhuanJia->SetPhotoSize(QStringLiteral("85"), QStringLiteral("80"));
    FWebZhuanJia->setFixedSize(95, 90);
    CardLayout->addWidget(FWebZhuanJia);
    Layout->addWidget(FGbZhuanJia);

    auto* Info = new QVBoxLayout;
    auto* NameRow = new QHBoxLayout;
    FImgHead = PlainLabel();
    FImgHead->setFixedSize(20, 20);
    FImgHead->setScaledContents(true);
    FLbUserInfo = PlainLabel();
    QFont Bold = FLbUserInfo->font();
    Bold.setBold(true);
    FLbUserInfo->setFont(Bold);
    NameRow->addWidget(FImgHead);
    NameRow->addWidget(FLbUserInfo, 1);
    Info->addLayout(NameRow);
    FLbDesc = PlainLabel();
    FLbDesc->setWordWrap(true);
    FLbDesc2 = PlainLabel();
    FLbDesc2->setWordWrap(true);
    // The second description acts as a link through eventFilter rather than through label markup,
    // since the labels are plain text.
    FLbDesc2->installEventFilter(this);
    Info->addWidget(FLbDesc);
    Info->addWidget(FLbDesc2);
    FBtnShare = new QPushButton(QStringLiteral(" 查阅专家共享文件"));
    // The button stays hidden until ApplyContact decides from the contact card.
    FBtnShare->hide();
    Info->addWidget(FBtnShare, 0, Qt::AlignLeft);
    Info->addStretch(1);
    Layout->addLayout(Info, 1);
    // The lambda reads FToUserID at click time, so it always uses the current contact.
    connect(FBtnShare, &QPushButton::clicked, this, [this] { FHost.ShowFileShareForm(FToUserID); });
    return Band;
}

QWidget* TfrmTalk::BuildBottomBand()
{
    auto* Band = new QWidget;
    auto* Layout = new QHBoxLayout(Band);
    Layout->setContentsMargins(0, 0, 0, 0);
    const auto Tool = [&](const QString& Caption) {
        auto* Button = new QToolButton;
        Button->setText(Caption);
        Button->setToolTip(Caption);
        Layout->addWidget(Button);
        return Button;
    };
    FBtnFont = Tool(QStringLiteral("字体设置"));
    FBtnFace = Tool(QStringLiteral("发送表情"));
    QToolButton* Picture = Tool(QStringLiteral("选择图片"));
    QToolButton* Screenshot = Tool(QStringLiteral("屏幕截图"));
    QToolButton* ShotMenu = Tool(QStringLiteral("↓"));
    QToolButton* Clear = Tool(QStringLiteral("清空屏幕"));
    QToolButton* History = Tool(QStringLiteral("聊天记录"));
    FLbMy = PlainLabel();
    Layout->addWidget(FLbMy, 1, Qt::AlignRight);
    auto* Send = new QPushButton(QStringLiteral("发送"));
    Layout->addWidget(Send);
    auto* SendMenu = new QToolButton;
    SendMenu->setText(QStringLiteral("↓"));
    Layout->addWidget(SendMenu);
    // The Send button and TSendKeys both end in SendMessage.
    FSendKeys = new TSendKeys(FMmoMes, SendMenu, [this] { SendMessage(); });

    connect(FBtnFont, &QToolButton::clicked, this, &TfrmTalk::ChooseFont);
    connect(FBtnFace, &QToolButton::clicked, this, &TfrmTalk::ShowFacePicker);
    connect(Picture, &QToolButton::clicked, this, &TfrmTalk::ChoosePicture);
    // A capture's image goes to InsertImage, the same path as a chosen picture file.
    new TCaptureControls(Screenshot, ShotMenu, this, FHost.ScreenCapture(),
                         [this](const TImageItem& Item) { InsertImage(Item); });
    connect(Clear, &QToolButton::clicked, this, &TfrmTalk::ClearScreen);
    connect(History, &QToolButton::clicked, this, [this] { FHost.ShowTalkHistory(FToUserID); });
    connect(Send, &QPushButton::clicked, this, &TfrmTalk::SendMessage);
    return Band;
}

// --- the contact ----------------------------------------------------------------------------

TMeInfo TfrmTalk::ToUserInfo() const
{
    // The record is copied out, so the result stays valid even if the directory changes
    // afterwards.
    if (const TMeInfo* Contact = FClient.FindFriendInfoByID(FToUserID))
        return *Contact;
    TMeInfo StandIn;
    StandIn.UserId = FToUserID;
    StandIn.NickName = FToUserID;
    StandIn.IsOnline = true;
    return StandIn;
}

void TfrmTalk::SetToUserID(const QString& UserID)
{
    FToUserID = UserID;
    const TMeInfo Contact = ToUserInfo();
    FLbUserInfo->setText(UserLabel(Contact.NickName, Contact.UserId));
    setWindowTitle(TalkCaption(Contact.NickName));
    UpdateUserHead();
}

void TfrmTalk::UpdateUserHead()
{
    const TMeInfo Contact = ToUserInfo();
    // A non-zero Sex picks the woman head and zero the man head, and each comes in an online and
    // an offline picture.
    const QString File = Contact.Sex != 0 ? PathInfo().GetWomanHeadFile(Contact.IsOnline)
                                          : PathInfo().GetManHeadFile(Contact.IsOnline);
    const QPixmap Head(File);
    // A missing or unreadable file leaves the current picture and FHeadFile alone, so HeadFile
    // always names what is shown.
    if (Head.isNull())
        return;
    FImgHead->setPixmap(Head);
    FHeadFile = File;
}

void TfrmTalk::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // Once: a restored or re-shown window must not repeat the risk notice.
    if (!FContactShown) {
        FContactShown = true;
        ApplyContact();
    }
}

void TfrmTalk::ApplyContact()
{
    const TMeInfo& Me = FClient.MeInfo();
    const TMeInfo Contact = ToUserInfo();
    // The card depends on the viewer's user type as well as the contact.
    const TTalkCard Card = TalkCard(Contact, Me.UserType);
    FLbMy->setText(UserLabel(Me.NickName, Me.UserId));
    FLbDesc->setText(Card.Desc);
    FLbDesc2->setText(Card.Desc2);
    QFont Font = FLbDesc2->font();
    // The second description is drawn bold, underlined and with a hand cursor only when the card
    // marks it as a link. A click is still checked in OpenExpertPage.
    Font.setBold(Card.Desc2IsLink);
    Font.setUnderline(Card.Desc2IsLink);
    FLbDesc2->setFont(Font);
    FLbDesc2->setCursor(Card.Desc2IsLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    FBtnShare->setVisible(Card.ShowSharedFiles);
    if (Card.RiskNotice)
        WriteHtmlToWeb(*FWebIMmes, RiskNoticeHtml(), true, true);
    FGbZhuanJia->setTitle(Card.GroupCaption);
    // The card page comes from the client's FTP host and the card's key.
    FWebZhuanJia->Navigate(CardPageUrl(FClient.FtpHost(), Card.CardKey));
}

bool TfrmTalk::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FLbDesc2 && Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
        OpenExpertPage();
    // The click is not consumed, so the label still gets its normal handling.
    return QWidget::eventFilter(Watched, Event);
}

void TfrmTalk::OpenExpertPage()
{
    const TMeInfo Contact = ToUserInfo();
    // Clicks on anyone other than an expert do nothing.
    if (Contact.UserType != UT_Expert)
        return;
    const QString Url = ExpertListUrl(FHost.ServiceWebHost(), Contact.UserId);
    // An empty URL opens nothing.
    if (!Url.isEmpty())
        OpenExternalLink(QUrl(Url));
}

// --- content --------------------------------------------------------------------------------

void TfrmTalk::AddMessage(const TMessageItem& Item)
{
    // The sender's nickname and the date are HTML-escaped here, and the content and font string go
    // to FormatChatEntry as received.
    WriteHtmlToWeb(*FWebIMmes,
                   FormatChatEntry(0, false, Item.FromNickName.toHtmlEscaped(), Item.FontString,
                                   Item.Content, Item.CreateDate.toHtmlEscaped()),
                   true, true);
}

void TfrmTalk::LoadCustomImage(const QString& vMd5FileName)
{
    // The name picks the element whose picture is swapped and the file shown in it.
    if (!IsStoredImageName(vMd5FileName)) {
        DebugOutput(
            QStringLiteral("[TfrmTalk.LoadCustomImage]: not a picture name: %1").arg(vMd5FileName));
        return;
    }
    // Example: "ab12.jpg" points the element with id "ab12" at ImageWebRoot + "ab12.jpg".
    // completeBaseName drops only the last suffix.
    FWebIMmes->SetElementSrc(QFileInfo(vMd5FileName).completeBaseName(),
                             FClient.ImageWebRoot() + vMd5FileName);
    FWebIMmes->ScrollToEnd();
}

void TfrmTalk::ClearScreen()
{
    FWebIMmes->Clear();
}

void TfrmTalk::InsertImage(const TImageItem& ImageItem)
{
    // The picture is remembered and only a token goes into the text. Whether it is uploaded is
    // decided at send time against the text.
    FImageList.append(ImageItem);
    FMmoMes->insertPlainText(MakeImageToken(ImageItem.Md5));
}

// --- actions --------------------------------------------------------------------------------

void TfrmTalk::SendMessage()
{
    const QString Text = FMmoMes->toPlainText();
    const TMeInfo Contact = ToUserInfo();
    const TTalkRefusal Refusal = CheckTalkSend(Text, Contact, FClient.MeInfo().UserType);
    // A blank message only returns focus to the memo, with no message box.
    if (Refusal == TTalkRefusal::Blank) {
        FMmoMes->setFocus();
        return;
    }
    if (Refusal != TTalkRefusal::None) {
        MessageBoxes().Information(TalkRefusalText(Refusal), this);
        return;
    }
    // SelectPicturesToSend judges FImageList against the text. Its ImgData travels in the message,
    // and each of its Uploads starts one host upload thread.
    const TPictureSelection Pictures = SelectPicturesToSend(FImageList, Text);
    const TMessageItem Item = BuildTalkMessage(
        {Text, FontToJson(MemoFont(FMmoMes)), Pictures.ImgData}, FClient.MeInfo(), Contact);
    // The uploads are started before the message itself is sent.
    for (const TPictureUpload& Upload : Pictures.Uploads)
        FHost.CreateSendImgThread(int(TUploadType::UT_ImImg), 0, FToUserID, Upload.SaveName,
                                  Upload.FileName);
    FClient.SendIMMessage(Item);
    // Both are cleared together, so pictures of this message never carry over into the next one.
    FMmoMes->clear();
    FImageList.clear();
}

void TfrmTalk::ChoosePicture()
{
    const QString File = ChoosePictureFile(this);
    // An empty name means the choice was cancelled.
    if (!File.isEmpty())
        InsertImage({Md5OfFile(File), File});
}

void TfrmTalk::ChooseFont()
{
    const std::optional<TChatFont> Chosen = ChooseChatFont(MemoFont(FMmoMes), this);
    // A cancelled dialog leaves the memo font and the host's font unchanged.
    if (!Chosen)
        return;
    ApplyMemoFont(FMmoMes, *Chosen);
    // The host keeps the font, and the constructor reads it back through TalkFont, so later talk
    // windows start with it.
    FHost.SetTalkFont(*Chosen);
}

void TfrmTalk::ShowFacePicker()
{
    auto* Picker = new TfrmFace(FMmoMes, this);
    const QPoint Below = FBtnFace->mapToGlobal(QPoint(-50, 0));
    // The picker's bottom edge lines up with the face button's top, 50 pixels to the left.
    Picker->move(Below.x(), Below.y() - Picker->height());
    Picker->show();
}

void TfrmTalk::closeEvent(QCloseEvent* Event)
{
    // The host forgets the window before it is hidden and scheduled for deletion.
    FHost.RemoveTalkForm(this);
    Event->accept();
    hide();
    // A dialog of this window may still be on the stack.
    deleteLater();
}
