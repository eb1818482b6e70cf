#include "ui/common/TWidgetMessageBoxService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

// The test main loads Qt's catalogues through the same call the program makes, so what these
// boxes say is what the user reads.

namespace {

// "取消(&C)" and "&Cancel" both read as their letters without the keyboard mnemonic.
QString Visible(QString Text)
{
    Text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    return Text.remove(QLatin1Char('&'));
}

QStringList ButtonTexts(const QMessageBox& Box)
{
    QStringList Texts;
    for (const QAbstractButton* Button : Box.buttons())
        Texts << Visible(Button->text());
    Texts.sort();
    return Texts;
}

QStringList Sorted(QStringList Texts)
{
    Texts.sort();
    return Texts;
}

} // namespace

TEST(QtTranslations, StandardButtonsOfEveryBoxReadChinese)
{
    const struct
    {
        QMessageBox::StandardButtons Buttons;
        QStringList Expected;
    } Cases[] = {
        {QMessageBox::Yes | QMessageBox::No, {QStringLiteral("是"), QStringLiteral("否")}},
        {QMessageBox::Ok | QMessageBox::Cancel, {QStringLiteral("确定"), QStringLiteral("取消")}},
        {QMessageBox::Ok, {QStringLiteral("确定")}},
    };
    for (const auto& Case : Cases) {
        QMessageBox Box(QMessageBox::Question, QStringLiteral("询问"), QStringLiteral("?"),
                        Case.Buttons);
        EXPECT_EQ(ButtonTexts(Box), Sorted(Case.Expected));
    }
    QDialogButtonBox Row(QDialogButtonBox::Save | QDialogButtonBox::Close);
    EXPECT_EQ(Visible(Row.button(QDialogButtonBox::Save)->text()), QStringLiteral("保存"));
    EXPECT_EQ(Visible(Row.button(QDialogButtonBox::Close)->text()), QStringLiteral("关闭"));
}

TEST(QtTranslations, TheProgramsQuestionBoxOffersOkAndCancelInChinese)
{
    QStringList Seen;
    QTimer::singleShot(0, [&Seen] {
        auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(Box, nullptr);
        Seen = ButtonTexts(*Box);
        Box->reject();
    });
    TWidgetMessageBoxService Service;
    EXPECT_FALSE(
        Service.Ask(QStringLiteral("询问"), QStringLiteral("您确定要退出系统吗？"), nullptr));
    EXPECT_EQ(Seen, Sorted({QStringLiteral("确定"), QStringLiteral("取消")}));
}
