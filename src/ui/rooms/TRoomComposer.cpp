/*
 * Builds the room's message composer: the tool row, the memo, the send row and the course panel.
 * The expert combo box keeps "在线专家" at index 0 with no data, followed by one entry per member that
 * carries the UserID as item data. AddMember, RemoveMember and ClearMembers all leave index 0 in
 * place, and MemberChosen and ChosenMember give an empty ID for index 0 or below. Both the send
 * button and the callback handed to TSendKeys lead to SendRequested. The course panel starts
 * hidden at a fixed height of 25 pixels.
 */
#include "ui/rooms/TRoomComposer.h"

#include "ui/common/TSendKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString OnlineExperts = QStringLiteral("在线专家");

} // namespace

TRoomComposer::TRoomComposer(QWidget* Parent) : QWidget(Parent)
{
    auto* holderLayout = new QVBoxLayout(this);
    holderLayout->setContentsMargins(0, 0, 0, 0);

    FGbInput = new QGroupBox;
    auto* layout = new QVBoxLayout(FGbInput);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* tools = new QHBoxLayout;
    // Each tool button shows its caption as both text and tooltip, and joins the row in the order
    // it is made.
    const auto tool = [&](const QString& Caption) {
        auto* b = new QToolButton;
        b->setText(Caption);
        b->setToolTip(Caption);
        tools->addWidget(b);
        return b;
    };
    FBtnFont = tool(QStringLiteral("字体设置"));
    FBtnFace = tool(QStringLiteral("发送表情"));
    FBtnPicture = tool(QStringLiteral("选择图片"));
    FBtnScreenshot = tool(QStringLiteral("屏幕截图"));
    FBtnShotMenu = tool(QStringLiteral("↓"));
    FBtnMusic = tool(QStringLiteral("背景音乐"));
    FCbMesWeibo = new QCheckBox(QStringLiteral("微博"));
    tools->addWidget(FCbMesWeibo);
    FCbbUserList = new QComboBox;
    FCbbUserList->addItem(OnlineExperts);
    FCbbUserList->setMinimumWidth(120);
    tools->addWidget(FCbbUserList);
    FCmbItem = new QComboBox;
    FCmbItem->addItems({QStringLiteral("同步专栏"), QStringLiteral("每日观察"),
                        QStringLiteral("培训信息"), QStringLiteral("盘中寄语"),
                        QStringLiteral("交易策略"), QStringLiteral("专家观点")});
    tools->addWidget(FCmbItem);
    FCbbGoodsType = new QComboBox;
    FCbbGoodsType->addItems({QStringLiteral("综合"), QStringLiteral("农产品"),
                             QStringLiteral("金属"), QStringLiteral("能化"),
                             QStringLiteral("金融期货"), QStringLiteral("股票"),
                             QStringLiteral("外汇")});
    tools->addWidget(FCbbGoodsType);
    tools->addStretch(1);
    layout->addLayout(tools);

    FMemo = new QPlainTextEdit;
    FMemo->setAccessibleName(QStringLiteral("输入发言"));
    // Stretch 1 lets the memo take the group's spare height.
    layout->addWidget(FMemo, 1);

    auto* sendRow = new QHBoxLayout;
    sendRow->addStretch(1);
    FBtnPrivateTalk = new QPushButton(QStringLiteral("专家私聊"));
    // Starts hidden; nothing in this class shows it.
    FBtnPrivateTalk->hide();
    sendRow->addWidget(FBtnPrivateTalk);
    auto* send = new QPushButton(QStringLiteral("发送"));
    sendRow->addWidget(send);
    auto* sendMenuButton = new QToolButton;
    sendMenuButton->setText(QStringLiteral("↓"));
    // The callback emits SendRequested, so a send key that TSendKeys handles acts the same as the
    // send button.
    FSendKeys = new TSendKeys(FMemo, sendMenuButton, [this] { Q_EMIT SendRequested(); });
    sendRow->addWidget(sendMenuButton);
    layout->addLayout(sendRow);
    holderLayout->addWidget(FGbInput, 1);

    FPanelSV = new QWidget;
    FPanelSV->setFixedHeight(25);
    FPanelSV->hide();
    holderLayout->addWidget(FPanelSV);

    connect(send, &QPushButton::clicked, this, &TRoomComposer::SendRequested);
    connect(FCbbUserList, &QComboBox::currentIndexChanged, this, [this](int Index) {
        // Index 0 is "在线专家" and -1 means an emptied box; both report an empty ID.
        Q_EMIT MemberChosen(Index <= 0 ? QString() : FCbbUserList->itemData(Index).toString());
    });
}

void TRoomComposer::AddMember(const QString& Caption, const QString& UserID)
{
    FCbbUserList->addItem(Caption, UserID);
}

void TRoomComposer::RemoveMember(const QString& UserID)
{
    bool chosenGone = false;
    // Walking backward from the last entry keeps the unvisited indexes from shifting as items go,
    // and stops before index 0. The ID compare ignores case, and every matching entry is removed.
    // For example, with [在线专家, A, B] and B chosen, removing B leaves index 0 chosen.
    for (int i = FCbbUserList->count() - 1; i >= 1; --i)
        if (FCbbUserList->itemData(i).toString().compare(UserID, Qt::CaseInsensitive) == 0) {
            chosenGone = chosenGone || i == FCbbUserList->currentIndex();
            FCbbUserList->removeItem(i);
        }
    // The box would move on to a neighbour; the user chose the one who left, so nobody is
    // chosen any more.
    if (chosenGone)
        FCbbUserList->setCurrentIndex(0);
}

void TRoomComposer::ClearMembers()
{
    // Removes index 1 again and again until only "在线专家" is left.
    while (FCbbUserList->count() > 1)
        FCbbUserList->removeItem(1);
}

QString TRoomComposer::ChosenMember() const
{
    return FCbbUserList->currentIndex() <= 0 ? QString() : FCbbUserList->currentData().toString();
}
