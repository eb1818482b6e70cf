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

// The messenger asks 确定 / 取消; the back office and the microblog prompt ask 是 / 否, the
// latter with an error icon. Each answer other than the first button is a no.
TEST(QtTranslations, TheProgramsQuestionBoxesOfferTheirButtonsInChinese)
{
    const struct
    {
        TAnswerButtons Buttons;
        TMessageKind Icon;
        QStringList Expected;
        QMessageBox::Icon ExpectedIcon;
    } Cases[] = {
        {TAnswerButtons::OkCancel, TMessageKind::Question, {"确定", "取消"}, QMessageBox::Question},
        {TAnswerButtons::YesNo, TMessageKind::Question, {"是", "否"}, QMessageBox::Question},
        {TAnswerButtons::YesNo, TMessageKind::Error, {"是", "否"}, QMessageBox::Critical},
    };
    for (const auto& Case : Cases) {
        QStringList Seen;
        QMessageBox::Icon SeenIcon = QMessageBox::NoIcon;
        QTimer::singleShot(0, [&] {
            auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(Box, nullptr);
            Seen = ButtonTexts(*Box);
            SeenIcon = Box->icon();
            Box->reject();
        });
        TWidgetMessageBoxService Service;
        EXPECT_FALSE(Service.Question(Case.Buttons, Case.Icon, QStringLiteral("询问"),
                                      QStringLiteral("您确定要退出系统吗？"), nullptr));
        EXPECT_EQ(Seen, Sorted(Case.Expected)) << Case.Expected.join(u'/').toStdString();
        EXPECT_EQ(SeenIcon, Case.ExpectedIcon);
    }
}
