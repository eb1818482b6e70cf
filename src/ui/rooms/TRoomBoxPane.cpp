/*
 * Builds the expert box as a group: a stretching HTML view, a hidden red disclaimer, and a
 * composer panel holding the memo, a microblog box and three buttons. Clicks only become signals.
 * SetStaffView chooses between the disclaimer and the composer; until it is called, the composer
 * shows and the disclaimer does not. Ctrl+Enter in the memo is caught by this pane's event filter.
 */
#include "ui/rooms/TRoomBoxPane.h"

#include "platform/htmlview/RichHtmlView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TRoomBoxPane::TRoomBoxPane(QWidget* Parent) : QGroupBox(QStringLiteral("专家百宝箱"), Parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    auto* box = new QWidget;
    outer->addWidget(box);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    FWebZhilin = new RichHtmlView;
    FWebZhilin->SetHint(QStringLiteral("webzhilin"));
    FWebZhilin->setAccessibleName(QStringLiteral("专家百宝箱"));
    // Stretch 1 gives the view all spare height, while the disclaimer and the composer keep their
    // own.
    boxLayout->addWidget(FWebZhilin, 1);
    FXHint = new QLabel(QStringLiteral("免责声明：专家百宝箱为专家个人交易备忘录，仅供学习参考，"
                                       "不构成投资建议。"));
    FXHint->setWordWrap(true);
    FXHint->setStyleSheet(QStringLiteral("color:#FF0000"));
    FXHint->hide();
    boxLayout->addWidget(FXHint);
    FPlZhiLin = new QWidget;
    auto* composer = new QVBoxLayout(FPlZhiLin);
    composer->setContentsMargins(0, 0, 0, 0);
    FMmoZhiLin = new QPlainTextEdit;
    // The memo is capped at 60 pixels so the view keeps most of the box.
    FMmoZhiLin->setMaximumHeight(60);
    FMmoZhiLin->setAccessibleName(QStringLiteral("输入百宝箱内容"));
    composer->addWidget(FMmoZhiLin);
    auto* buttons = new QHBoxLayout;
    FCbCmdWeibo = new QCheckBox(QStringLiteral("微博"));
    buttons->addWidget(FCbCmdWeibo);
    buttons->addStretch(1);
    auto* format = new QPushButton(QStringLiteral("格式化指令"));
    auto* clear = new QPushButton(QStringLiteral("清除指令"));
    auto* send = new QPushButton(QStringLiteral("发送指令"));
    for (QPushButton* b : {format, clear, send})
        buttons->addWidget(b);
    connect(format, &QPushButton::clicked, this, &TRoomBoxPane::FormatRequested);
    connect(clear, &QPushButton::clicked, this, &TRoomBoxPane::ClearRequested);
    connect(send, &QPushButton::clicked, this, &TRoomBoxPane::SendRequested);
    // This pane filters the memo's events, so eventFilter below sees its key presses.
    FMmoZhiLin->installEventFilter(this);
    composer->addLayout(buttons);
    boxLayout->addWidget(FPlZhiLin);
}

void TRoomBoxPane::SetStaffView(bool Staff)
{
    FXHint->setVisible(!Staff);
    FPlZhiLin->setVisible(Staff);
}

bool TRoomBoxPane::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FMmoZhiLin && Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        // Both the main Return key and the keypad Enter count, but only with Ctrl held. Returning
        // true swallows the key, so no line break is typed. Other keys and other watched objects
        // go on to QGroupBox.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers().testFlag(Qt::ControlModifier)) {
            Q_EMIT SendRequested();
            return true;
        }
    }
    return QGroupBox::eventFilter(Watched, Event);
}
