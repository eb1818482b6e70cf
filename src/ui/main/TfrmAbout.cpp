/*
 * Builds the About dialog: the program icon beside three plain-text lines, then a single button
 * that accepts the dialog.
 */
#include "ui/main/TfrmAbout.h"

#include "ui/main/logic/TLoginInfo.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TfrmAbout::TfrmAbout(const QString& TitlePrefix, QWidget* Parent) : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("关于  ") + TitlePrefix);
    auto* Layout = new QVBoxLayout(this);
    auto* Top = new QHBoxLayout;
    auto* Icon = new QLabel;
    // Falls back to a standard style icon when the application has none, so the label always shows
    // a picture.
    const QIcon ProgramIcon = QApplication::windowIcon().isNull()
                                  ? style()->standardIcon(QStyle::SP_DesktopIcon)
                                  : QApplication::windowIcon();
    Icon->setPixmap(ProgramIcon.pixmap(48, 48));
    Top->addWidget(Icon, 0, Qt::AlignTop);
    auto* Texts = new QVBoxLayout;
    for (const QString& Text : {QStringLiteral("中国领先的金融投资学习培训终端"), AppTitle,
                                QStringLiteral("版本：Beta V") + AppVersion}) {
        auto* Label = new QLabel(Text);
        // Plain text, so nothing in the title or the version is read as markup.
        Label->setTextFormat(Qt::PlainText);
        Texts->addWidget(Label);
    }
    Top->addLayout(Texts);
    Layout->addLayout(Top);
    auto* Buttons = new QDialogButtonBox;
    QPushButton* Ok = Buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
    Layout->addWidget(Buttons);
}
