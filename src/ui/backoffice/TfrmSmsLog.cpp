/*
 * Shows the viewer's allocation log as a read-only grid. AllocationLog runs on the worker with
 * copies of the viewer and the engine. Each record becomes a map keyed by the model's column
 * names, with the record's Target filling the "IOperID" column.
 */
#include "ui/backoffice/TfrmSmsLog.h"

#include "backoffice/SqlValues.h"
#include "backoffice/TRecordTableModel.h"
#include "backoffice/TSmsQuotaStore.h"
#include "ui/backoffice/RecordGrid.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/common/TMessageBoxService.h"

#include <QTableView>
#include <QVBoxLayout>

TfrmSmsLog::TfrmSmsLog(TBackOfficeSession& Session, QWidget* Parent)
    : QDialog(Parent), FJobs(Session, this)
{
    setObjectName(QStringLiteral("frmSmsLog"));
    setWindowTitle(QStringLiteral("短信充值记录"));
    FModel = new TRecordTableModel({{QStringLiteral("IDate"), QStringLiteral("充值时间")},
                                    {QStringLiteral("IOperID"), QStringLiteral("充值用户")},
                                    {QStringLiteral("INums"), QStringLiteral("充值数量")},
                                    {QStringLiteral("IRemark"), QStringLiteral("备注")}},
                                   this);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(MakeRecordGrid(FModel, this));
    resize(560, 420);
    using TLoaded = std::pair<QList<TSmsCharge>, QString>;
    FJobs.Load(
        [Viewer = Session.Viewer(), Engine = Session.Database().Engine()](QSqlDatabase Db) {
            TLoaded R;
            R.first = TSmsQuotaStore(Db, Engine).AllocationLog(Viewer, &R.second);
            return R;
        },
        [this](const TLoaded& R) {
            // An error is shown, but the returned rows are still put in the grid.
            if (!R.second.isEmpty())
                MessageBoxes().Error(R.second, this);
            QList<QVariantMap> Rows;
            for (const TSmsCharge& C : R.first)
                Rows << QVariantMap{{QStringLiteral("IDate"), SqlValues::DateTimeText(C.IDate)},
                                    {QStringLiteral("IOperID"), C.Target},
                                    {QStringLiteral("INums"), C.INums},
                                    {QStringLiteral("IRemark"), C.IRemark}};
            FModel->SetRows(Rows);
        });
}
