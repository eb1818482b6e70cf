#include "ui/backoffice/TfrmSmsCharge.h"

#include "backoffice/SqlValues.h"
#include "backoffice/TRecordTableModel.h"
#include "backoffice/TSmsQuotaStore.h"
#include "ui/backoffice/RecordGrid.h"
#include "ui/backoffice/TBackOfficeKeyFilter.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/backoffice/TEditModeBar.h"
#include "ui/common/TMessageBoxService.h"

#include <QFormLayout>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QVariantMap ToRow(const TSmsCharge& C)
{
    return {{QStringLiteral("PID"), C.PID},
            {QStringLiteral("IDate"), SqlValues::DateTimeText(C.IDate)},
            {QStringLiteral("Target"), C.Target},
            {QStringLiteral("INums"), C.INums},
            {QStringLiteral("IRemark"), C.IRemark}};
}

} // namespace

TfrmSmsCharge::TfrmSmsCharge(TBackOfficeSession& Session, TKind Kind, QString Target,
                             QWidget* Parent)
    : QDialog(Parent), FSession(Session), FKind(Kind), FTarget(std::move(Target))
{
    const bool Dept = Kind == TKind::Department;
    setObjectName(Dept ? QStringLiteral("frmDeptSms") : QStringLiteral("frmOperSms"));
    setWindowTitle(Dept ? QStringLiteral("部门短信充值") : QStringLiteral("用户短信充值"));
    FModel = new TRecordTableModel(
        {{QStringLiteral("IDate"), QStringLiteral("充值时间")},
         {QStringLiteral("Target"), Dept ? QStringLiteral("充值部门") : QStringLiteral("充值用户")},
         {QStringLiteral("INums"), QStringLiteral("充值数量")},
         {QStringLiteral("IRemark"), QStringLiteral("备注")}},
        this);
    FGrid = MakeRecordGrid(FModel, this);
    FPanel = new QWidget(this);
    auto* Form = new QFormLayout(FPanel);
    FQuantity = new QLineEdit(FPanel);
    FQuantity->setObjectName(QStringLiteral("INums"));
    FQuantity->setValidator(new QIntValidator(1, 999999999, FQuantity));
    FRemark = new QLineEdit(FPanel);
    FRemark->setObjectName(QStringLiteral("IRemark"));
    FRemark->setMaxLength(500);
    Form->addRow(QStringLiteral("充值数量"), FQuantity);
    Form->addRow(QStringLiteral("备注"), FRemark);
    FBar = new TEditModeBar(FGrid, FPanel, this);
    if (!MayChange()) {
        FBar->SetAllowed(QStringLiteral("编辑"), false);
        FBar->SetAllowed(QStringLiteral("删除"), false);
    }
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FGrid, 1);
    Layout->addWidget(FPanel);
    Layout->addWidget(FBar);
    resize(560, 420);

    connect(FBar, &TEditModeBar::AddRequested, this, &TfrmSmsCharge::Add);
    connect(FBar, &TEditModeBar::EditRequested, this, &TfrmSmsCharge::Edit);
    connect(FBar, &TEditModeBar::CancelRequested, this, &TfrmSmsCharge::Cancel);
    connect(FBar, &TEditModeBar::SaveRequested, this, &TfrmSmsCharge::Save);
    connect(FBar, &TEditModeBar::DeleteRequested, this, &TfrmSmsCharge::Delete);
    connect(FGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmSmsCharge::ShowCurrent);
    Reload();
    TBackOfficeKeyFilter::Install(this);
}

bool TfrmSmsCharge::MayChange() const
{
    return FKind == TKind::Department || FSession.Viewer().IsAdministrator();
}

QPushButton* TfrmSmsCharge::Button(const QString& Caption) const
{
    return FBar->Button(Caption);
}

int TfrmSmsCharge::CurrentPID() const
{
    const QModelIndex Current = FGrid->currentIndex();
    return Current.isValid() ? FModel->Row(Current.row()).value(QStringLiteral("PID")).toInt() : 0;
}

void TfrmSmsCharge::Reload()
{
    const int Keep = CurrentPID();
    TSmsQuotaStore Store(FSession.Database().Database(), FSession.Database().Engine());
    QString Error;
    const QList<TSmsCharge> Charges = FKind == TKind::Department
                                          ? Store.DeptTopUps(FTarget, &Error)
                                          : Store.Allocations(FTarget, &Error);
    if (!Error.isEmpty())
        MessageBoxes().Error(Error, this);
    QList<QVariantMap> Rows;
    for (const TSmsCharge& C : Charges)
        Rows << ToRow(C);
    FModel->SetRows(Rows);
    const int Row = FModel->RowOf(QStringLiteral("PID"), Keep);
    if (Row >= 0)
        FGrid->selectRow(Row);
    else if (FModel->rowCount() > 0)
        FGrid->selectRow(0);
    ShowCurrent();
}

void TfrmSmsCharge::ShowCurrent()
{
    if (FBar->InInput())
        return;
    const QModelIndex Current = FGrid->currentIndex();
    const QVariantMap Row = Current.isValid() ? FModel->Row(Current.row()) : QVariantMap();
    FQuantity->setText(Row.value(QStringLiteral("INums")).toString());
    FRemark->setText(Row.value(QStringLiteral("IRemark")).toString());
}

void TfrmSmsCharge::Add()
{
    FEditedPID = 0;
    FQuantity->clear();
    FRemark->clear();
    FBar->EnterInput(true);
    FQuantity->setFocus();
}

void TfrmSmsCharge::Edit()
{
    FEditedPID = CurrentPID();
    if (FEditedPID == 0 || !MayChange())
        return;
    FBar->EnterInput(false);
    FQuantity->setFocus();
}

void TfrmSmsCharge::Cancel()
{
    FBar->LeaveInput();
    ShowCurrent();
}

void TfrmSmsCharge::Save()
{
    if (!FBar->InInput())
        return;
    const QString Text = FQuantity->text().trimmed();
    if (Text.isEmpty()) {
        MessageBoxes().Information(QStringLiteral("请输入充值数量！"), this);
        FQuantity->setFocus();
        return;
    }
    bool Whole = false;
    TSmsCharge C;
    C.INums = Text.toInt(&Whole);
    if (!Whole) {
        MessageBoxes().Error(QStringLiteral("“%1”不是有效的整数！").arg(Text), this);
        return;
    }
    C.PID = FBar->Adding() ? 0 : FEditedPID;
    C.Target = FTarget;
    C.IRemark = FRemark->text();
    C.IDate = QDateTime::currentDateTime();
    if (C.PID != 0) {
        const QModelIndex Current = FGrid->currentIndex();
        C.IDate = SqlValues::ToDateTime(FModel->Row(Current.row()).value(QStringLiteral("IDate")));
    }
    TSmsQuotaStore Store(FSession.Database().Database(), FSession.Database().Engine());
    QString Error;
    if (FKind == TKind::Department) {
        if (!Store.SaveDeptTopUp(C, &Error)) {
            MessageBoxes().Error(Error, this);
            return;
        }
    } else {
        switch (Store.Allocate(C, &Error)) {
        case TSmsSaveResult::QuotaExceeded:
            MessageBoxes().Information(QStringLiteral("可用余额不足，请尽快充值！"), this);
            return;
        case TSmsSaveResult::Failed:
            MessageBoxes().Error(Error, this);
            return;
        case TSmsSaveResult::Saved:
            break;
        }
    }
    FBar->LeaveInput();
    Reload();
    const int Row = FModel->RowOf(QStringLiteral("PID"), C.PID);
    if (Row >= 0)
        FGrid->selectRow(Row);
}

void TfrmSmsCharge::Delete()
{
    const int PID = CurrentPID();
    if (PID == 0 || !MayChange() ||
        !MessageBoxes().AskYesNo(MsgCaption::Delete, QStringLiteral("您正在删除一条记录!"), this))
        return;
    TSmsQuotaStore Store(FSession.Database().Database(), FSession.Database().Engine());
    QString Error;
    const bool Ok = FKind == TKind::Department ? Store.DeleteDeptTopUp(PID, &Error)
                                               : Store.DeleteAllocation(PID, &Error);
    if (!Ok)
        MessageBoxes().Error(Error, this);
    Reload();
}
