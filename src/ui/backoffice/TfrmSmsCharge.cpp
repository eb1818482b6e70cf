/*
 * Lists and edits the text-message top-ups of a department, or the allocations of an account,
 * depending on TKind. Rows load on the worker through TSmsQuotaStore and reach the grid as maps
 * keyed by field name. Moving the current row copies its quantity and remark into the edit panel,
 * unless TEditModeBar is in input mode. Add or Edit enters input mode, with Edit recording the
 * row's PID in FEditedPID for Save. Save and Delete write on the worker and then reload the grid.
 */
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
#include <memory>

namespace {

// The keys match the model's column names and the "PID" lookups of CurrentPID and RowOf. PID is
// kept in the map even though no column shows it. The date is stored as text.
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
    // Accepts only whole numbers from 1 to 999999999. Save still parses the text itself.
    FQuantity->setValidator(new QIntValidator(1, 999999999, FQuantity));
    FRemark = new QLineEdit(FPanel);
    FRemark->setObjectName(QStringLiteral("IRemark"));
    FRemark->setMaxLength(500);
    Form->addRow(QStringLiteral("充值数量"), FQuantity);
    Form->addRow(QStringLiteral("备注"), FRemark);
    FBar = new TEditModeBar(FGrid, FPanel, this);
    // Only the bar's buttons are disabled here. Edit and Delete check MayChange again themselves.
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
    // Department top-ups can always be changed. Account allocations can be changed only by the
    // administrator.
    return FKind == TKind::Department || FSession.Viewer().IsAdministrator();
}

QPushButton* TfrmSmsCharge::Button(const QString& Caption) const
{
    return FBar->Button(Caption);
}

int TfrmSmsCharge::CurrentPID() const
{
    const QModelIndex Current = FGrid->currentIndex();
    // 0 stands for "no current row", and Edit and Delete refuse to act on it.
    return Current.isValid() ? FModel->Row(Current.row()).value(QStringLiteral("PID")).toInt() : 0;
}

void TfrmSmsCharge::Reload(int Select)
{
    // Select wins when it is non-zero. For example, Reload(42) after a save selects PID 42.
    // Reload() after a delete looks for the deleted PID, misses, and falls back to the first row.
    const int Keep = Select ? Select : CurrentPID();
    using TLoaded = std::pair<QList<TSmsCharge>, QString>;
    FJobs.Load(
        [Kind = FKind, Target = FTarget, Engine = FSession.Database().Engine()](QSqlDatabase Db) {
            TSmsQuotaStore Store(Db, Engine);
            TLoaded R;
            R.first = Kind == TKind::Department ? Store.DeptTopUps(Target, &R.second)
                                                : Store.Allocations(Target, &R.second);
            return R;
        },
        [this, Keep](const TLoaded& R) {
            // On error the grid keeps its previous rows and selection.
            if (!R.second.isEmpty()) {
                MessageBoxes().Error(R.second, this);
                return;
            }
            QList<QVariantMap> Rows;
            for (const TSmsCharge& C : R.first)
                Rows << ToRow(C);
            FModel->SetRows(Rows);
            // RowOf gives a negative row when the PID is not in the new rows. The first row is
            // then selected if any exist, and none is selected when the list is empty.
            const int Row = FModel->RowOf(QStringLiteral("PID"), Keep);
            if (Row >= 0)
                FGrid->selectRow(Row);
            else if (FModel->rowCount() > 0)
                FGrid->selectRow(0);
            // Called directly because selectRow may leave the current row number unchanged, in
            // which case no currentRowChanged refreshes the fields with the reloaded data.
            ShowCurrent();
        });
}

void TfrmSmsCharge::ShowCurrent()
{
    // In input mode the fields hold the user's typing, which a selection change must not
    // overwrite.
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
    // An empty selection gives PID 0, and Edit then returns without entering input mode.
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
    // Ignored outside input mode and while a write is running, so pressing Save twice sends only
    // one write.
    if (!FBar->InInput() || FJobs.IsWriting())
        return;
    const QString Text = FQuantity->text().trimmed();
    if (Text.isEmpty()) {
        MessageBoxes().Information(QStringLiteral("请输入充值数量！"), this);
        FQuantity->setFocus();
        return;
    }
    bool Whole = false;
    TSmsCharge C;
    // toInt fails on anything that is not a whole number in int range, for example "12a".
    C.INums = Text.toInt(&Whole);
    if (!Whole) {
        MessageBoxes().Error(QStringLiteral("“%1”不是有效的整数！").arg(Text), this);
        return;
    }
    C.PID = FBar->Adding() ? 0 : FEditedPID;
    C.Target = FTarget;
    C.IRemark = FRemark->text();
    // A new record is stamped now. An edited one keeps the date read back from the grid's current
    // row.
    C.IDate = QDateTime::currentDateTime();
    if (C.PID != 0) {
        const QModelIndex Current = FGrid->currentIndex();
        C.IDate = SqlValues::ToDateTime(FModel->Row(Current.row()).value(QStringLiteral("IDate")));
    }
    struct TSaved
    {
        TSmsSaveResult Result = TSmsSaveResult::Failed;
        int PID = 0;
    };
    // Written by the job before its end is delivered here.
    const auto Saved = std::make_shared<TSaved>();
    FJobs.Write(
        [Kind = FKind, C, Saved, Engine = FSession.Database().Engine()](QSqlDatabase Db) mutable {
            TSmsQuotaStore Store(Db, Engine);
            QString Error;
            // A department top-up only succeeds or fails. An allocation returns the store's own
            // result, which can also be QuotaExceeded.
            if (Kind == TKind::Department)
                Saved->Result =
                    Store.SaveDeptTopUp(C, &Error) ? TSmsSaveResult::Saved : TSmsSaveResult::Failed;
            else
                Saved->Result = Store.Allocate(C, &Error);
            Saved->PID = C.PID;
            return Error;
        },
        [this, Saved](bool) {
            // The ok flag is ignored and Saved->Result decides. On QuotaExceeded the panel stays
            // in input mode so the quantity can be lowered.
            if (Saved->Result == TSmsSaveResult::QuotaExceeded) {
                MessageBoxes().Information(QStringLiteral("可用余额不足，请尽快充值！"), this);
                return;
            }
            if (Saved->Result != TSmsSaveResult::Saved)
                return;
            FBar->LeaveInput();
            // After a save the grid leaves input mode and reloads with the saved row selected.
            Reload(Saved->PID);
        });
}

void TfrmSmsCharge::Delete()
{
    const int PID = CurrentPID();
    if (PID == 0 || !MayChange() || FJobs.IsWriting() ||
        !MessageBoxes().AskYesNo(MsgCaption::Delete, QStringLiteral("您正在删除一条记录!"), this))
        return;
    // The grid reloads whether or not the delete succeeded, so it shows what the database now
    // holds.
    FJobs.Write(
        [Kind = FKind, PID, Engine = FSession.Database().Engine()](QSqlDatabase Db) {
            TSmsQuotaStore Store(Db, Engine);
            QString Error;
            if (Kind == TKind::Department)
                Store.DeleteDeptTopUp(PID, &Error);
            else
                Store.DeleteAllocation(PID, &Error);
            return Error;
        },
        [this](bool) { Reload(); });
}
