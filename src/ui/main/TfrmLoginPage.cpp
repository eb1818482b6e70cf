/*
 * Shows three start pages as radio buttons with ids 1 to 3, ticks the choice kept so far and hands
 * the new choice to the Save callback on confirm. A failed save shows the reason and keeps the
 * dialog open; a successful one shows a confirmation and accepts.
 */
#include "ui/main/TfrmLoginPage.h"

#include "ui/backoffice/TBackOfficeKeyFilter.h"
#include "ui/common/TMessageBoxService.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmLoginPage::TfrmLoginPage(int StartTab, TSave Save, TMessageBoxService& Boxes, QWidget* Parent)
    : QDialog(Parent), FSave(std::move(Save)), FBoxes(Boxes)
{
    setWindowTitle(QStringLiteral("登录界面设置"));
    auto* Group = new QGroupBox(this);
    auto* GroupLayout = new QVBoxLayout(Group);
    FRgOption = new QButtonGroup(this);
    // Ids start at 1 so that checkedId's −1 for nothing ticked becomes 0 through qMax in StartTab.
    int Id = 1;
    for (const QString& Caption :
         {QStringLiteral("股票大世界"), QStringLiteral("期货大世界"), QStringLiteral("专家课堂")}) {
        auto* Item = new QRadioButton(Caption, Group);
        Item->setStyleSheet(QStringLiteral("font-size:16px;font-weight:bold;min-height:35px"));
        FRgOption->addButton(Item, Id++);
        GroupLayout->addWidget(Item);
    }
    FBtnOk = new QPushButton(QStringLiteral("确 认"), this);
    FBtnCancel = new QPushButton(QStringLiteral("取 消"), this);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(FBtnOk);
    Buttons->addWidget(FBtnCancel);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(Group);
    Layout->addLayout(Buttons);
    connect(FBtnOk, &QPushButton::clicked, this, &TfrmLoginPage::OnOk);
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    SelectStartTab(StartTab);
    // Enter on an item moves on like Tab, as in the back office, instead of confirming.
    TBackOfficeKeyFilter::Install(this);
}

int TfrmLoginPage::StartTab() const
{
    return qMax(0, FRgOption->checkedId());
}

void TfrmLoginPage::SelectStartTab(int StartTab)
{
    if (QAbstractButton* Item = FRgOption->button(StartTab)) {
        Item->setChecked(true);
        return;
    }
    // An out-of-range value leaves every item unticked.
    FRgOption->setExclusive(false);
    for (QAbstractButton* Item : FRgOption->buttons())
        Item->setChecked(false);
    FRgOption->setExclusive(true);
}

void TfrmLoginPage::OnOk()
{
    QString Error;
    // StartTab is 0 here when nothing is ticked; Save receives it as it is.
    if (!FSave(StartTab(), &Error)) {
        FBoxes.Error(QStringLiteral("设置保存失败！") + Error, this);
        return;
    }
    FBoxes.Information(QStringLiteral("设置成功！"), this);
    accept();
}
