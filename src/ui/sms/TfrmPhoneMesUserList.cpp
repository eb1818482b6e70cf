/*
 * Builds a modal chooser listing the candidates in given order, one checkable row each, with phone
 * numbers masked for the viewer's user type. Row i always matches candidate i, so Checked reads
 * tick states back by row and returns the unmasked records from FCandidates. The select-all box
 * sets every row to its own state, and OK or Cancel end the dialog as accepted or rejected.
 */
#include "ui/sms/TfrmPhoneMesUserList.h"

#include "ui/sms/logic/PhoneMesRules.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmPhoneMesUserList::TfrmPhoneMesUserList(const QList<TMeInfo>& Candidates, int ViewerUserType,
                                           QWidget* Parent)
    : QDialog(Parent), FCandidates(Candidates)
{
    setObjectName(QStringLiteral("frmPhoneMesUserList"));
    setWindowTitle(QStringLiteral("用户列表"));
    setModal(true);
    resize(379, 362);
    LvUser = new QTreeWidget(this);
    LvUser->setObjectName(QStringLiteral("lvUser"));
    LvUser->setRootIsDecorated(false);
    LvUser->setHeaderLabels(
        {QStringLiteral("用户昵称"), QStringLiteral("用户ID"), QStringLiteral("手机号码")});
    // Names come from the server: items show plain text only.
    for (const TMeInfo& Contact : FCandidates) {
        // Rows are added in candidate order and never reordered, which is what lets Checked index
        // FCandidates by row.
        auto* Item = new QTreeWidgetItem(LvUser, {Contact.NickName, Contact.UserId,
                                                  MaskPhoneNum(Contact.PhoneNum, ViewerUserType)});
        Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
        Item->setCheckState(0, Qt::Unchecked);
    }
    LvUser->header()->setSectionResizeMode(QHeaderView::Stretch);
    CbSelectAll = new QCheckBox(QStringLiteral("全选"), this);
    BtnOk = new QPushButton(QStringLiteral("确定"), this);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(CbSelectAll);
    Buttons->addStretch();
    Buttons->addWidget(BtnOk);
    Buttons->addWidget(BtnCancel);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(LvUser);
    Layout->addLayout(Buttons);
    // Unticking select-all clears every tick, including ones set by hand.
    connect(CbSelectAll, &QCheckBox::toggled, this, [this](bool All) {
        for (int Row = 0; Row < LvUser->topLevelItemCount(); ++Row)
            SetChecked(Row, All);
    });
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPhoneMesUserList::SetChecked(int Row, bool Checked)
{
    // A row past the end is ignored.
    if (QTreeWidgetItem* Item = LvUser->topLevelItem(Row))
        Item->setCheckState(0, Checked ? Qt::Checked : Qt::Unchecked);
}

QList<TMeInfo> TfrmPhoneMesUserList::Checked() const
{
    QList<TMeInfo> Result;
    for (int Row = 0; Row < LvUser->topLevelItemCount(); ++Row)
        if (LvUser->topLevelItem(Row)->checkState(0) == Qt::Checked)
            Result << FCandidates.value(Row);
    return Result;
}
