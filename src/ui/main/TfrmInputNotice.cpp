/*
 * Lets staff write a notice in a plain text box, pick its font and pass it to the send callback
 * the caller gave. The type given at construction sets the window title and goes out unchanged
 * with the text. SendNotice checks the text, formats it with the box's current font and closes the
 * dialog as accepted.
 */
#include "ui/main/TfrmInputNotice.h"

#include "format/ChatHtml.h"
#include "ui/common/ChatMemo.h"
#include "ui/common/TMessageBoxService.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
constexpr int SystemNoticeType = 99;
// Navy 13-pixel Tahoma; the wire keeps colours blue-high.
const TChatFont DefaultFont{QStringLiteral("Tahoma"), 10, 0x800000, false, false, false};
} // namespace

TfrmInputNotice::TfrmInputNotice(int NoticeType, TSend Send, TMessageBoxService& Boxes, QWidget* Parent)
    : QDialog(Parent), FNoticeType(NoticeType), FSend(std::move(Send)), FBoxes(Boxes)
{
    // Type 99 gets the system-notice title; every other type gets the bulletin title.
    setWindowTitle(NoticeType == SystemNoticeType ? QStringLiteral("系统通知") : QStringLiteral("发送公告"));
    resize(480, 300);
    auto* Layout = new QVBoxLayout(this);
    FMemo = new QPlainTextEdit;
    FMemo->setObjectName(QStringLiteral("MmoNotice"));
    Layout->addWidget(FMemo);
    auto* Buttons = new QHBoxLayout;
    const auto Add = [&](const QString& Caption, auto Slot) {
        auto* Button = new QPushButton(Caption);
        connect(Button, &QPushButton::clicked, this, Slot);
        Buttons->addWidget(Button);
    };
    Add(QStringLiteral("设置字体"), [this] { ChooseFont(); });
    Buttons->addStretch();
    Add(QStringLiteral("发送"), [this] { SendNotice(); });
    Add(QStringLiteral("取消"), [this] { reject(); });
    Layout->addLayout(Buttons);
    // The box starts in the default font, so a notice sent without choosing a font still carries
    // this one.
    SetMemoFont(DefaultFont);
}

void TfrmInputNotice::SetMemoFont(const TChatFont& Font)
{
    ApplyMemoFont(FMemo, Font);
}

void TfrmInputNotice::ChooseFont()
{
    // A cancelled font choice yields no value and leaves the box as it was.
    if (const auto Font = ChooseChatFont(MemoFont(FMemo), this))
        SetMemoFont(*Font);
}

void TfrmInputNotice::SendNotice()
{
    const QString Text = FMemo->toPlainText();
    // Text made only of spaces or line breaks counts as empty: the user is told, and the dialog
    // stays open with focus back in the box.
    if (Text.trimmed().isEmpty()) {
        FBoxes.Information(QStringLiteral("请输入内容！"), this);
        FMemo->setFocus();
        return;
    }
    // The untrimmed text is sent to room −1; accept runs only after the callback has returned.
    FSend(-1, FNoticeType, FormatNoticeBody(Text, MemoFont(FMemo)));
    accept();
}
