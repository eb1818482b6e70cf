/*
 * Builds the "创建格式化指令" dialog, where a variety is picked from a table-style drop-down and its
 * contract, position, entry, stop and target are typed in, along with open or close. Picking a row
 * fills the read-only name field from FGoods. "生  成" runs Generate, which reads every field
 * through Fields and hands them to BuildInstructionText. If that fails, the error is shown and the
 * dialog stays open. If it succeeds, the texts are kept in FResult and the dialog is accepted.
 */
#include "TfrmCreateZhiLin.h"

#include "ui/common/TMessageBoxService.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Each numeric field holds at most this many characters, so typing beyond ten is refused.
constexpr int FieldMaxLength = 10;

} // namespace

TfrmCreateZhiLin::TfrmCreateZhiLin(QList<TGoodsRow> Goods, QWidget* Parent)
    : QDialog(Parent), FGoods(std::move(Goods))
{
    setWindowTitle(QStringLiteral("创建格式化指令"));

    // The drop-down shows the four dictionary columns; the box itself shows the code.
    auto* model = new QStandardItemModel(0, 4, this);
    model->setHorizontalHeaderLabels({QStringLiteral("代码"), QStringLiteral("品种"),
                                      QStringLiteral("交易单位"), QStringLiteral("交易所")});
    // Rows are appended in FGoods order, so combo row i is FGoods[i]; SelectedGoods depends on
    // that one-to-one match.
    for (const TGoodsRow& row : FGoods)
        model->appendRow({new QStandardItem(row.Code), new QStandardItem(row.Name),
                          new QStandardItem(row.Unit), new QStandardItem(row.Belong)});
    FCbbCode = new QComboBox;
    auto* table = new QTableView;
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    FCbbCode->setModel(model);
    FCbbCode->setView(table);
    // The dialog starts with no variety chosen, so SelectedGoods returns null and the name field
    // stays empty until the user picks a row.
    FCbbCode->setCurrentIndex(-1);
    table->setMinimumWidth(360);

    FEdtName = new QLineEdit;
    FEdtName->setReadOnly(true);
    FEdtContract = NumberEdit();
    FEdtPosition = NumberEdit();
    FEdtPosition->setText(QStringLiteral("30"));
    FEdtEntry = NumberEdit();
    FEdtStop = NumberEdit();
    FEdtTarget = NumberEdit();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("品种代码"), FCbbCode);
    form->addRow(QStringLiteral("交易品种"), FEdtName);
    form->addRow(QStringLiteral("交易合约"), FEdtContract);
    auto* position = new QHBoxLayout;
    position->addWidget(FEdtPosition);
    position->addWidget(new QLabel(QStringLiteral("%")));
    form->addRow(QStringLiteral("仓位"), position);
    form->addRow(QStringLiteral("进场点"), FEdtEntry);
    form->addRow(QStringLiteral("止损点"), FEdtStop);
    form->addRow(QStringLiteral("止盈点"), FEdtTarget);

    auto* openClose = new QGroupBox(QStringLiteral("开平仓"));
    auto* openCloseLayout = new QHBoxLayout(openClose);
    FRbOpen = new QRadioButton(QStringLiteral("开仓"));
    FRbClose = new QRadioButton(QStringLiteral("平仓"));
    FRbOpen->setChecked(true);
    openCloseLayout->addWidget(FRbOpen);
    openCloseLayout->addWidget(FRbClose);

    FBtnGenerate = new QPushButton(QStringLiteral("生  成"));
    FBtnGenerate->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取  消"));
    // Only the generate button answers Enter, so Enter never cancels the dialog.
    cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FBtnGenerate);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(openClose);
    layout->addLayout(buttons);

    // This is connected after the index is set to -1, so it does not fire during construction;
    // going back to -1 clears the name.
    connect(FCbbCode, &QComboBox::currentIndexChanged, this, [this] {
        const TGoodsRow* goods = SelectedGoods();
        FEdtName->setText(goods ? goods->Name : QString());
    });
    connect(FBtnGenerate, &QPushButton::clicked, this, &TfrmCreateZhiLin::Generate);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit* TfrmCreateZhiLin::NumberEdit()
{
    auto* edit = new QLineEdit;
    edit->setMaxLength(FieldMaxLength);
    // The pattern allows only digits and spaces, at any length including empty, so an empty field
    // still gets through to BuildInstructionText.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), edit));
    // Enter in a field reaches the dialog, whose default button generates: one path only, or an
    // error box would come twice.
    return edit;
}

void TfrmCreateZhiLin::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Focus returns to the code box on every show, not only the first.
    FCbbCode->setFocus();
}

const TGoodsRow* TfrmCreateZhiLin::SelectedGoods() const
{
    const int index = FCbbCode->currentIndex();
    // For example, no selection (-1) or an index past FGoods gives null.
    if (index < 0 || index >= FGoods.size())
        return nullptr;
    return &FGoods[index];
}

TInstructionFields TfrmCreateZhiLin::Fields() const
{
    TInstructionFields fields;
    // With no variety chosen, Goods keeps its default value.
    if (const TGoodsRow* goods = SelectedGoods())
        fields.Goods = *goods;
    fields.Contract = FEdtContract->text();
    fields.Position = FEdtPosition->text();
    fields.Entry = FEdtEntry->text();
    fields.Stop = FEdtStop->text();
    fields.Target = FEdtTarget->text();
    // The two radio buttons share one group box, so Close is true only when "平仓" is checked.
    fields.Close = FRbClose->isChecked();
    return fields;
}

void TfrmCreateZhiLin::Generate()
{
    QString error;
    const std::optional<TInstructionText> texts = BuildInstructionText(Fields(), &error);
    if (!texts) {
        MessageBoxes().Error(error, this);
        return;
    }
    // FResult changes only on success, so a refused attempt leaves the previous result in place.
    FResult = *texts;
    accept();
}
