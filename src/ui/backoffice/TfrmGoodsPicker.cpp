/*
 * Offers the goods catalogue as a table with a tick per row. The dialog ticks the codes already
 * listed, Codes() collects the ticked ones, and the plain PickGoodsCodes runs it modally. The
 * job-based PickGoodsCodes reads the catalogue on a window's worker and opens the picker in its
 * completion. ShowGoodsNames only turns codes into names.
 */
#include "ui/backoffice/TfrmGoodsPicker.h"

#include "backoffice/CommaList.h"
#include "ui/backoffice/TWindowJobs.h"
#include "ui/common/TMessageBoxService.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmGoodsPicker::TfrmGoodsPicker(const TGoodsCatalog& Catalog, const QString& Codes,
                                 QWidget* Parent)
    : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("交易品种"));
    FGrid = new QTableWidget(int(Catalog.Items().size()), 3, this);
    FGrid->setHorizontalHeaderLabels(
        {QStringLiteral("品种代码"), QStringLiteral("品种名称"), QStringLiteral("交易所")});
    FGrid->verticalHeader()->hide();
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int R = 0; R < Catalog.Items().size(); ++R) {
        const TGoodsItem& G = Catalog.Items()[R];
        auto* Code = new QTableWidgetItem(G.Code);
        // Only the code cell can be ticked, and no cell can be edited.
        Code->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        Code->setCheckState(InCommaList(G.Code, Codes) ? Qt::Checked : Qt::Unchecked);
        FGrid->setItem(R, 0, Code);
        FGrid->setItem(R, 1, new QTableWidgetItem(G.Name));
        FGrid->setItem(R, 2, new QTableWidgetItem(G.Exchange));
    }
    FGrid->horizontalHeader()->setStretchLastSection(true);
    auto* Buttons = new QHBoxLayout;
    auto Add = [&](const QString& Caption, auto Slot) {
        auto* B = new QPushButton(Caption, this);
        // Each button's object name is its caption, so it can be found by that caption.
        B->setObjectName(Caption);
        connect(B, &QPushButton::clicked, this, Slot);
        Buttons->addWidget(B);
    };
    Add(QStringLiteral("全选"), [this] { SetAllTicked(true); });
    // This "取消" unticks every row; "退出" is the button that closes without a choice.
    Add(QStringLiteral("取消"), [this] { SetAllTicked(false); });
    Buttons->addStretch();
    Add(QStringLiteral("确认"), [this] { accept(); });
    Add(QStringLiteral("退出"), [this] { reject(); });
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FGrid);
    Layout->addLayout(Buttons);
    resize(460, 420);
}

QString TfrmGoodsPicker::Codes() const
{
    QStringList Ticked;
    // Rows are walked in catalogue order, so the result follows the catalogue and not the order of
    // the codes given.
    for (int R = 0; R < FGrid->rowCount(); ++R)
        if (FGrid->item(R, 0)->checkState() == Qt::Checked)
            Ticked << FGrid->item(R, 0)->text();
    return Ticked.join(QLatin1Char(','));
}

void TfrmGoodsPicker::SetAllTicked(bool Ticked)
{
    for (int R = 0; R < FGrid->rowCount(); ++R)
        FGrid->item(R, 0)->setCheckState(Ticked ? Qt::Checked : Qt::Unchecked);
}

QString PickGoodsCodes(const TGoodsCatalog& Catalog, const QString& Codes, QWidget* Parent)
{
    TfrmGoodsPicker Picker(Catalog, Codes, Parent);
    return Picker.exec() == QDialog::Accepted ? Picker.Codes() : Codes;
}

namespace {

struct TCatalogRead
{
    TGoodsCatalog Catalog;
    QString Error;
};

TCatalogRead ReadCatalog(QSqlDatabase Db)
{
    TCatalogRead R;
    R.Catalog.Load(Db, &R.Error);
    return R;
}

} // namespace

void PickGoodsCodes(TWindowJobs& Jobs, const QString& Codes, QWidget* Parent,
                    std::function<void(const QString& Codes, const QString& Names)> Done)
{
    // ReadCatalog runs on the worker. The picker opens in the completion, as a modal dialog on the
    // GUI thread.
    Jobs.Read(ReadCatalog, [Codes, Parent, Done = std::move(Done)](const TCatalogRead& R) {
        if (!R.Error.isEmpty()) {
            MessageBoxes().Error(R.Error, Parent);
            return;
        }
        const QString Chosen = PickGoodsCodes(R.Catalog, Codes, Parent);
        // Done is called after either button, with the original codes when the picker was left by
        // "退出". On a read error it is never called.
        Done(Chosen, R.Catalog.CodesToNames(Chosen));
    });
}

void ShowGoodsNames(TWindowJobs& Jobs, const QString& Codes,
                    std::function<void(const QString& Names)> Done)
{
    // With no codes there is no worker job, and Done runs before this function returns.
    if (Codes.isEmpty()) {
        Done(QString());
        return;
    }
    Jobs.Read([Codes](QSqlDatabase Db) { return GoodsCodesToNames(Db, Codes); }, std::move(Done));
}
