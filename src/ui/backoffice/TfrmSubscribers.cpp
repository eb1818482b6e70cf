#include "ui/backoffice/TfrmSubscribers.h"

#include "backoffice/TExpertStore.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/common/TMessageBoxService.h"

#include <QListWidget>
#include <QVBoxLayout>

TfrmSubscribers::TfrmSubscribers(TBackOfficeSession& Session, QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmSubscribers"));
    FList = new QListWidget(this);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FList);
    resize(360, 420);
    QString Error;
    const auto Accounts = TExpertStore(Session.Database().Database(), Session.Database().Engine())
                              .Subscribers(Session.Viewer().UserID, &Error);
    if (!Error.isEmpty())
        MessageBoxes().Error(Error, this);
    for (const auto& [Id, Name] : Accounts)
        FList->addItem(Name + QStringLiteral("（") + Id + QStringLiteral("）"));
    setWindowTitle(QStringLiteral("已订阅短信指令的客户  共：%1个").arg(Accounts.size()));
}
