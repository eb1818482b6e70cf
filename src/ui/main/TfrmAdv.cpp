/*
 * Shows the share lines, joined by newlines, in an editable box. The copy button puts the box's
 * whole text on the clipboard and then reports success through TMessageBoxService.
 */
#include "ui/main/TfrmAdv.h"

#include "ui/common/TMessageBoxService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAdv::TfrmAdv(const QStringList& Lines, TMessageBoxService& Boxes, QWidget* Parent)
    : QDialog(Parent), FBoxes(Boxes)
{
    setObjectName(QStringLiteral("frmAdv"));
    setWindowTitle(QStringLiteral("Talvero-分享"));
    resize(420, 300);
    FMmoShare = new QPlainTextEdit(this);
    FMmoShare->setObjectName(QStringLiteral("mmoShare"));
    FMmoShare->setPlainText(Lines.join(QLatin1Char('\n')));
    FBtnCopy = new QPushButton(QStringLiteral("复制分享"), this);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(FBtnCopy);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FMmoShare);
    Layout->addLayout(Buttons);
    connect(FBtnCopy, &QPushButton::clicked, this, &TfrmAdv::CopyShare);
}

void TfrmAdv::CopyShare()
{
    // Selecting shows the user what was copied. The clipboard gets the whole current text either
    // way, including any edits made in the box.
    FMmoShare->selectAll();
    QGuiApplication::clipboard()->setText(FMmoShare->toPlainText());
    FBoxes.Information(QStringLiteral("复制成功，请按键盘Ctrl+V或鼠标右键选择粘贴进行分享！"),
                       this);
}
