/*
 * Lists the accounts subscribed to the logged-in expert's instructions, loaded on the worker from
 * TExpertStore, and puts their count in the caption.
 */
#include "ui/backoffice/TfrmSubscribers.h"

#include "backoffice/TExpertStore.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/common/TMessageBoxService.h"

#include <QListWidget>
#include <QVBoxLayout>

TfrmSubscribers::TfrmSubscribers(TBackOfficeSession& Session, QWidget* Parent)
    : QDialog(Parent), FJobs(Session, this)
{
    setObjectName(QStringLiteral("frmSubscribers"));
    setWindowTitle(QStringLiteral("已订阅短信指令的客户"));
    FList = new QListWidget(this);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FList);
    resize(360, 420);
    using TLoaded = std::pair<QList<std::pair<QString, QString>>, QString>;
    FJobs.Load(
        [Expert = Session.Viewer().UserID, Engine = Session.Database().Engine()](QSqlDatabase Db) {
            TLoaded R;
            R.first = TExpertStore(Db, Engine).Subscribers(Expert, &R.second);
            return R;
        },
        [this](const TLoaded& R) {
            if (!R.second.isEmpty()) {
                MessageBoxes().Error(R.second, this);
                return;
            }
            // Each entry reads as the name followed by the id in full-width brackets.
            for (const auto& [Id, Name] : R.first)
                FList->addItem(Name + QStringLiteral("（") + Id + QStringLiteral("）"));
            // On a load error the list stays empty and the caption keeps no count.
            setWindowTitle(QStringLiteral("已订阅短信指令的客户  共：%1个").arg(R.first.size()));
        });
}
