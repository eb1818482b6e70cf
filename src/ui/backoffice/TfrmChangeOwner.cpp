/*
 * A modal dialog that moves the selected customers to another owner. The candidate owners load
 * through FJobs in the background, and until they arrive the combo holds only its empty first
 * item. Confirm checks the choice, asks the user to confirm, and then runs ChangeOwner on the
 * session worker with the whole dialog disabled. The dialog is accepted only when no error comes
 * back.
 */
#include "ui/backoffice/TfrmChangeOwner.h"

#include "backoffice/TCustomerStore.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/common/TMessageBoxService.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmChangeOwner::TfrmChangeOwner(TBackOfficeSession& Session, QList<int> Nos,
                                 const QStringList& Names, QWidget* Parent)
    : QDialog(Parent), FSession(Session), FNos(std::move(Nos))
{
    setWindowTitle(QStringLiteral("更换客户所属人员"));
    auto* List = new QListWidget(this);
    List->addItems(Names);
    FOwner = new QComboBox(this);
    FOwner->setObjectName(QStringLiteral("owner"));
    // The blank first item has no data, so Confirm sees an empty owner until a real candidate is
    // picked.
    FOwner->addItem(QString());
    using TLoaded = std::pair<QList<TStaffAccount>, QString>;
    // The job returns the candidates together with any error text. An error is shown, and any
    // candidates that did arrive are still added.
    FJobs.Load(
        [Viewer = Session.Viewer(), Engine = Session.Database().Engine()](QSqlDatabase Db) {
            TLoaded R;
            R.first = TCustomerStore(Db, Engine).OwnerCandidates(Viewer, &R.second);
            return R;
        },
        [this](const TLoaded& R) {
            if (!R.second.isEmpty())
                MessageBoxes().Error(R.second, this);
            for (const TStaffAccount& A : R.first)
                FOwner->addItem(QStringLiteral("%1 %2 %3").arg(A.OperID, A.OperName, A.DeptID),
                                A.OperID);
        });
    auto* Ok = new QPushButton(QStringLiteral("确认"), this);
    auto* Cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(Ok, &QPushButton::clicked, this, &TfrmChangeOwner::Confirm);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(new QLabel(QStringLiteral("客户名称"), this));
    Layout->addWidget(List);
    auto* Row = new QHBoxLayout;
    Row->addWidget(new QLabel(QStringLiteral("所属人员"), this));
    Row->addWidget(FOwner, 1);
    Layout->addLayout(Row);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(Ok);
    Buttons->addWidget(Cancel);
    Layout->addLayout(Buttons);
}

void TfrmChangeOwner::Confirm()
{
    const QString Owner = FOwner->currentData().toString();
    if (Owner.isEmpty()) {
        MessageBoxes().Information(QStringLiteral("所属人员不能为空！"), this);
        return;
    }
    // Answering no leaves the dialog open with the choice unchanged.
    if (!MessageBoxes().AskYesNo(MsgCaption::Delete, QStringLiteral("您确认更换吗？"), this))
        return;
    // A large selection may take a while on a busy server: the dialog waits without freezing
    // and cannot be confirmed twice.
    setEnabled(false);
    // This runs on the worker directly rather than through FJobs, so IsBusy does not report it.
    // Disabling the dialog is what blocks a second confirmation.
    FSession.Worker().Run(
        this,
        [Nos = FNos, Owner, Engine = FSession.Database().Engine()](QSqlDatabase Db) {
            QString Error;
            TCustomerStore(Db, Engine).ChangeOwner(Nos, Owner, &Error);
            return Error;
        },
        [this](const QString& Error) {
            // The dialog is re-enabled on failure too, so the user can pick another owner and
            // retry.
            setEnabled(true);
            if (!Error.isEmpty()) {
                MessageBoxes().Error(Error, this);
                return;
            }
            accept();
        });
}
