/*
 * Collects recipients in a TPhoneRecipients list plus a message body, checks both against the
 * sender's balance and hands the finished message to the client. Every change to the recipients
 * goes through FRecipients and is followed by RenderList, which rebuilds the tree from it, so tree
 * row n is recipient n. The text limit and the send date are fixed when the window opens, and a
 * successful send closes, and so deletes, the window.
 */
#include "ui/sms/TfrmSendPhoneMes.h"

#include "net/TVekAppClient.h"
#include "ui/common/TMessageBoxService.h"
#include "ui/sms/TfrmPhoneMesUserList.h"
#include "ui/sms/logic/PhoneMesRules.h"

#include <QDateTime>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmSendPhoneMes::TfrmSendPhoneMes(TVekAppClient& Client, TMessageBoxService& Boxes,
                                   TPhoneMesPrompts Prompts, QWidget* Parent)
    : QWidget(Parent, Qt::Window), FClient(Client), FBoxes(Boxes),
      FPrompts(TPhoneMesPrompts::WithDefaults(std::move(Prompts))),
      FRecipients(Client.MeInfo().UserType)
{
    setObjectName(QStringLiteral("frmSendPhoneMes"));
    setWindowTitle(QStringLiteral("发送短信"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The widgets must exist before the hint, balance, typed count and list below are filled in.
    BuildWindow();
    const TMeInfo& Me = FClient.MeInfo();
    // The limit is the maximum less this user's signature, so a long nickname or ID leaves less
    // room; it has to be set before OnContentChanged, which cuts the text to it.
    FLimit = PhoneMessageLimit(Me.NickName, Me.UserId);
    // Stamped once at opening; Send uses this same value however long the window stays open.
    FSendDate = PhoneSendDate(QDateTime::currentDateTime());
    LbHint1->setText(PhoneLimitHint(FLimit));
    RefreshBalance();
    OnContentChanged();
    RenderList();
}

void TfrmSendPhoneMes::BuildWindow()
{
    resize(416, 402);
    GbReceivers = new QGroupBox(this);
    LvReceivers = new QTreeWidget(GbReceivers);
    LvReceivers->setObjectName(QStringLiteral("lvReceivers"));
    LvReceivers->setRootIsDecorated(false);
    LvReceivers->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LvReceivers->setHeaderLabels({QStringLiteral("昵称"), QStringLiteral("手机号码")});
    LvReceivers->header()->setSectionResizeMode(QHeaderView::Stretch);
    BtnInputPhone = new QPushButton(QStringLiteral("输入手机"), GbReceivers);
    BtnInputID = new QPushButton(QStringLiteral("输入ID"), GbReceivers);
    BtnSelectUser = new QPushButton(QStringLiteral("选择用户"), GbReceivers);
    BtnImport = new QPushButton(QStringLiteral("导入"), GbReceivers);
    BtnDelete = new QPushButton(QStringLiteral("删除"), GbReceivers);
    BtnClear = new QPushButton(QStringLiteral("清空"), GbReceivers);
    auto* ListButtons = new QVBoxLayout;
    for (QPushButton* Button :
         {BtnInputPhone, BtnInputID, BtnSelectUser, BtnImport, BtnDelete, BtnClear})
        ListButtons->addWidget(Button);
    ListButtons->addStretch();
    auto* ReceiverLayout = new QHBoxLayout(GbReceivers);
    ReceiverLayout->addWidget(LvReceivers, 1);
    ReceiverLayout->addLayout(ListButtons);

    auto* GbContent = new QGroupBox(QStringLiteral("短信内容"), this);
    MmoContent = new QPlainTextEdit(GbContent);
    MmoContent->setObjectName(QStringLiteral("mmoContent"));
    auto* ContentLayout = new QVBoxLayout(GbContent);
    ContentLayout->addWidget(MmoContent);

    LbSMSCount = new QLabel(this);
    LbHint1 = new QLabel(this);
    LbHint1->setWordWrap(true);
    LbHint = new QLabel(this);
    LbHint->setStyleSheet(QStringLiteral("color:blue"));
    BtnSend = new QPushButton(QStringLiteral("发送"), this);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(LbHint, 1);
    Buttons->addWidget(BtnSend);
    Buttons->addWidget(BtnCancel);

    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(GbReceivers, 3);
    Layout->addWidget(GbContent, 2);
    Layout->addWidget(LbSMSCount);
    Layout->addWidget(LbHint1);
    Layout->addLayout(Buttons);

    connect(MmoContent, &QPlainTextEdit::textChanged, this, &TfrmSendPhoneMes::OnContentChanged);
    connect(BtnInputPhone, &QPushButton::clicked, this, &TfrmSendPhoneMes::InputPhone);
    connect(BtnInputID, &QPushButton::clicked, this, &TfrmSendPhoneMes::InputID);
    connect(BtnSelectUser, &QPushButton::clicked, this, &TfrmSendPhoneMes::SelectUsers);
    connect(BtnImport, &QPushButton::clicked, this, &TfrmSendPhoneMes::Import);
    connect(BtnDelete, &QPushButton::clicked, this, &TfrmSendPhoneMes::DeleteSelected);
    // Empties the list without asking, then redraws it.
    connect(BtnClear, &QPushButton::clicked, this, [this] {
        FRecipients.Clear();
        RenderList();
    });
    connect(BtnSend, &QPushButton::clicked, this, &TfrmSendPhoneMes::Send);
    connect(BtnCancel, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmSendPhoneMes::RefreshBalance()
{
    LbSMSCount->setText(PhoneBalanceText(FClient.MeInfo().PhoneMesCount));
}

bool TfrmSendPhoneMes::AddItem(const QString& NickName, const QString& PhoneNum)
{
    // Redraws only when FRecipients took the entry, and passes its answer on to the caller.
    const bool Added = FRecipients.AddItem(NickName, PhoneNum);
    if (Added)
        RenderList();
    return Added;
}

void TfrmSendPhoneMes::RenderList()
{
    // Rebuilt from scratch each time, which keeps tree rows in FRecipients order for
    // DeleteSelected.
    LvReceivers->clear();
    for (const TPhoneRecipients::TRow& Row : FRecipients.Rows())
        new QTreeWidgetItem(LvReceivers, {Row.NickName, Row.Shown});
    GbReceivers->setTitle(RecipientGroupCaption(FRecipients.Count()));
}

void TfrmSendPhoneMes::OnContentChanged()
{
    // The memo holds no more than fits beside the signature, as a length limit on an edit would.
    const QString Text = MmoContent->toPlainText();
    // With a limit of 60 and 65 characters pasted, the first 60 are kept and the cursor moves to
    // the end.
    if (Text.size() > FLimit) {
        // Blocks textChanged while the text is replaced, so this slot is not re-entered by its own
        // edit.
        QSignalBlocker Block(MmoContent);
        MmoContent->setPlainText(Text.left(FLimit));
        MmoContent->moveCursor(QTextCursor::End);
    }
    // Counts after any cut, so the hint never shows more than the limit.
    LbHint->setText(PhoneTypedHint(int(MmoContent->toPlainText().size())));
}

void TfrmSendPhoneMes::InputPhone()
{
    const auto Number =
        FPrompts.AskText(this, QStringLiteral("请输入对方手机号码"), QStringLiteral("手机号码"));
    // Cancel and a blank entry both do nothing.
    if (!Number || Number->trimmed().isEmpty())
        return;
    // Only a number belonging to a friend is accepted; anything else is refused with a message.
    const TMeInfo* Contact = FClient.FindFriendInfoByNum(Number->trimmed());
    if (!Contact) {
        FBoxes.Information(QStringLiteral("该手机号码不是自己好友的手机号码，请重新输入！"), this);
        return;
    }
    // Adds the friend's stored name and number rather than the typed text.
    AddItem(Contact->NickName, Contact->PhoneNum);
}

void TfrmSendPhoneMes::InputID()
{
    const auto Id =
        FPrompts.AskText(this, QStringLiteral("请输入对方用户ID"), QStringLiteral("对方用户ID"));
    if (!Id || Id->trimmed().isEmpty())
        return;
    const TMeInfo* Contact = FClient.FindFriendInfoByID(Id->trimmed());
    if (!Contact) {
        FBoxes.Information(QStringLiteral("该用户不是自己好友，请重新输入！"), this);
        return;
    }
    AddItem(Contact->NickName, Contact->PhoneNum);
}

void TfrmSendPhoneMes::SelectUsers()
{
    QList<TMeInfo> Contacts;
    const TFriendList& Directory = FClient.FriendList();
    // Null directory entries are skipped.
    for (int I = 0; I < Directory.Count(); ++I)
        if (const TMeInfo* Contact = Directory.At(I))
            Contacts << *Contact;
    // Candidates leave out numbers already listed and super admins; the chooser masks numbers for
    // this viewer but returns full records.
    TfrmPhoneMesUserList Chooser(PhoneChooserCandidates(Contacts, FRecipients.Numbers()),
                                 FClient.MeInfo().UserType, this);
    if (!FPrompts.RunChooser(Chooser))
        return;
    // Adds straight to FRecipients and redraws once after the loop instead of once per contact.
    for (const TMeInfo& Contact : Chooser.Checked())
        FRecipients.AddItem(Contact.NickName, Contact.PhoneNum);
    RenderList();
}

void TfrmSendPhoneMes::Import()
{
    // Import replaces the list: it is emptied before the file is asked for, so cancelling leaves
    // it empty.
    FRecipients.Clear();
    RenderList();
    const QString FileName = FPrompts.AskImportFile(this);
    if (FileName.isEmpty())
        return;
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly)) {
        FBoxes.Error(QStringLiteral("无法读取文件：") + File.errorString(), this, MsgCaption::Hint);
        return;
    }
    // Each non-blank line of the file goes in through AddImported.
    for (const QString& Number : ReadPhoneImport(File.readAll()))
        FRecipients.AddImported(Number);
    RenderList();
}

void TfrmSendPhoneMes::DeleteSelected()
{
    QList<int> Rows;
    // These row indices match FRecipients because RenderList built the tree in its order.
    for (QTreeWidgetItem* Item : LvReceivers->selectedItems())
        Rows << LvReceivers->indexOfTopLevelItem(Item);
    FRecipients.Remove(Rows);
    RenderList();
}

void TfrmSendPhoneMes::Send()
{
    const QString Content = MmoContent->toPlainText();
    // The checks run in order: blank content, no recipients, then balance against the row count.
    const TPhoneSendCheck Check =
        CheckPhoneSend(Content, ToPhoneList(), FRecipients.Count(), FClient.MeInfo().PhoneMesCount);
    switch (Check) {
    // Blank content only moves focus back to the memo, with no message.
    case TPhoneSendCheck::BlankContent:
        MmoContent->setFocus();
        return;
    case TPhoneSendCheck::NoRecipients:
        FBoxes.Information(PhoneSendRefusalText(Check), this);
        LvReceivers->setFocus();
        return;
    case TPhoneSendCheck::OverBalance:
        FBoxes.Information(PhoneSendRefusalText(Check), this);
        return;
    case TPhoneSendCheck::Ok:
        break;
    }
    // Sends to the current phone list with the date stamped at opening; close then deletes the
    // window.
    FClient.SendPhoneMessage(BuildPhoneMessage(ToPhoneList(), Content, FSendDate));
    close();
}
