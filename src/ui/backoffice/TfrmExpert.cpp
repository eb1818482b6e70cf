/*
 * Expert management window, top level and deleted on close. A search bar of nickname, trade method
 * and goods filters, plus a department filter for administrators only, sits over a TListPage of
 * experts keyed by No. Reload builds a TExpertFilter from the bar and lists on the worker. Add and
 * EditCurrent run TfrmExpertEdit modally and reload selecting the record; ViewCurrent opens
 * TfrmExpertView on the current row. DeleteSelected removes the records and then their files on
 * the file server in one worker job.
 */
#include "ui/backoffice/TfrmExpert.h"

#include "backoffice/TCodeTable.h"
#include "backoffice/TOperatorStore.h"
#include "ui/backoffice/TBackOfficeKeyFilter.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/backoffice/TfrmExpertEdit.h"
#include "ui/backoffice/TfrmExpertView.h"
#include "ui/backoffice/TfrmGoodsPicker.h"
#include "ui/common/TMessageBoxService.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

TfrmExpert::TfrmExpert(TBackOfficeSession& Session, TExpertFileServer Files,
                       const QString& TitlePrefix, QWidget* Parent)
    : QWidget(Parent, Qt::Window), FSession(Session), FFiles(std::move(Files))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmExpert"));
    setWindowTitle(TitlePrefix + QStringLiteral("专家管理"));
    using R = const TExpertRow&;
    // Age, Sex and TradeMethod may be null, so they go through NullableCell. Sex and TradeMethod
    // also get a formatter that shows the code table label for the stored code. Rows are keyed by
    // No as text, which SelectNo and Reload's Select match.
    FPage = new TListPage<TExpertRow>(
        FJobs,
        {{QStringLiteral("opername"), QStringLiteral("专家昵称"), [](R E) { return E.OperName; }},
         {QStringLiteral("ExpName"), QStringLiteral("专家姓名"), [](R E) { return E.ExpName; }},
         {QStringLiteral("Age"), QStringLiteral("年龄"), [](R E) { return NullableCell(E.Age); }},
         {QStringLiteral("Sex"), QStringLiteral("性别"), [](R E) { return NullableCell(E.Sex); },
          [](const QVariant& V) { return CodeTables::Label(TCodeTable::Sex, V); }},
         {QStringLiteral("TradeMethod"), QStringLiteral("交易手法"),
          [](R E) { return NullableCell(E.TradeMethod); },
          [](const QVariant& V) { return CodeTables::Label(TCodeTable::TradeMethod, V); }},
         {QStringLiteral("ExpCard"), QStringLiteral("从业资格证"), [](R E) { return E.ExpCard; }}},
        [](R E) { return QString::number(E.No); },
        {QStringLiteral("专家总数 %1"), true, false, true}, this);
    Grid()->setObjectName(QStringLiteral("expertGrid"));
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(BuildSearchBar());
    Layout->addWidget(FPage, 1);
    resize(900, 560);

    FRowMenu = new QMenu(this);
    connect(FRowMenu->addAction(QStringLiteral("修改")), &QAction::triggered, this,
            &TfrmExpert::EditCurrent);
    connect(FRowMenu->addAction(QStringLiteral("删除")), &QAction::triggered, this,
            &TfrmExpert::DeleteSelected);
    Grid()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid(), &QTableView::customContextMenuRequested, this,
            [this](const QPoint& At) { FRowMenu->popup(Grid()->viewport()->mapToGlobal(At)); });
    // A double click opens the view dialog, while the menu's 修改 opens the editor.
    connect(Grid(), &QTableView::doubleClicked, this, &TfrmExpert::ViewCurrent);
    // Departments load before the first list, both on FJobs.
    LoadDepartments();
    Reload();
    TBackOfficeKeyFilter::Install(this);
    FNickName->setFocus();
}

QWidget* TfrmExpert::BuildSearchBar()
{
    auto* Bar = new QWidget(this);
    auto* Layout = new QHBoxLayout(Bar);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(new QLabel(QStringLiteral("专家昵称"), Bar));
    FNickName = new QLineEdit(Bar);
    FNickName->setToolTip(QStringLiteral("请输入专家昵称"));
    Layout->addWidget(FNickName);
    Layout->addWidget(new QLabel(QStringLiteral("交易手法"), Bar));
    FTradeMethod = new QComboBox(Bar);
    // Item 0 is blank and means no trade method filter; Reload relies on this offset.
    FTradeMethod->addItem(QString());
    FTradeMethod->addItems(CodeTables::Items(TCodeTable::TradeMethod));
    Layout->addWidget(FTradeMethod);
    Layout->addWidget(new QLabel(QStringLiteral("交易品种"), Bar));
    FGoodsNames = new QLineEdit(Bar);
    FGoodsNames->setReadOnly(true);
    Layout->addWidget(FGoodsNames);
    auto* Pick = new QPushButton(QStringLiteral("..."), Bar);
    Layout->addWidget(Pick);
    FDept = new QComboBox(Bar);
    FDept->setToolTip(QStringLiteral("所属部门"));
    // The blank first item has empty data, which gives an empty DeptID filter.
    FDept->addItem(QString(), QString());
    // Shown only to administrators. LoadDepartments fills it only for them, so for others DeptID
    // stays empty.
    FDept->setVisible(FSession.Viewer().IsAdministrator());
    Layout->addWidget(FDept);
    auto* Search = new QPushButton(QStringLiteral("查询"), Bar);
    auto* Add = new QPushButton(QStringLiteral("新增"), Bar);
    Layout->addWidget(Search);
    Layout->addWidget(Add);
    Layout->addStretch();
    connect(Pick, &QPushButton::clicked, this, &TfrmExpert::PickGoods);
    connect(Search, &QPushButton::clicked, this, &TfrmExpert::Search);
    connect(Add, &QPushButton::clicked, this, &TfrmExpert::Add);
    return Bar;
}

void TfrmExpert::PickGoods()
{
    PickGoodsCodes(FJobs, FGoods, this, [this](const QString& Codes, const QString& Names) {
        FGoods = Codes;
        FGoodsNames->setText(Names);
    });
}

void TfrmExpert::LoadDepartments()
{
    if (!FSession.Viewer().IsAdministrator())
        return;
    using TLoaded = std::pair<QList<std::pair<QString, QString>>, QString>;
    FJobs.Read(
        [](QSqlDatabase Db) {
            TLoaded R;
            R.first = TOperatorStore(Db).Departments(&R.second);
            return R;
        },
        [this](const TLoaded& R) {
            // Each department is added with its name as text and its ID as item data, after the
            // blank item.
            for (const auto& [Id, Name] : R.first)
                FDept->addItem(Name, Id);
        });
}

void TfrmExpert::Search()
{
    Reload();
}

void TfrmExpert::Reload(int Select)
{
    TExpertFilter Filter;
    Filter.NickName = FNickName->text();
    // Item i stands for code i − 1: the second item gives TradeMethod 0, and the blank item leaves
    // the filter unset.
    if (FTradeMethod->currentIndex() > 0)
        Filter.TradeMethod = FTradeMethod->currentIndex() - 1;
    // Goods filter on the codes chosen through PickGoods; an empty FGoods is passed as it is.
    Filter.Goods = FGoods;
    Filter.DeptID = FDept->currentData().toString();
    FPage->Load(
        [Viewer = FSession.Viewer(), Filter,
         Engine = FSession.Database().Engine()](QSqlDatabase Db) {
            TRowsRead<TExpertRow> R;
            R.Rows = TExpertStore(Db, Engine).List(Viewer, Filter, &R.Error);
            return R;
        },
        Select ? QString::number(Select) : QString());
}

QList<int> TfrmExpert::SelectedNos() const
{
    QList<int> Nos;
    for (const TExpertRow& R : FPage->Selected())
        Nos << R.No;
    return Nos;
}

void TfrmExpert::SelectNo(int No)
{
    FPage->SelectKey(QString::number(No));
}

void TfrmExpert::Add()
{
    TfrmExpertEdit Dialog(FSession, FFiles, 0, this);
    // A cancelled add changes nothing, so there is no reload; an accepted one selects the new No.
    if (Dialog.exec() != QDialog::Accepted)
        return;
    Reload(Dialog.No());
}

void TfrmExpert::EditCurrent()
{
    const TExpertRow* Current = FPage->Current();
    if (!Current)
        return;
    const int No = Current->No;
    TfrmExpertEdit Dialog(FSession, FFiles, No, this);
    Dialog.exec();
    // A photo upload saves the record even when the dialog is then cancelled.
    Reload(No);
}

void TfrmExpert::ViewCurrent()
{
    const TExpertRow* Current = FPage->Current();
    if (!Current)
        return;
    TfrmExpertView View(FSession, FFiles, *Current, this);
    View.exec();
}

void TfrmExpert::DeleteSelected()
{
    // Acts on every selected row, not just the current one.
    const QList<TExpertRow> Rows = FPage->Selected();
    if (Rows.isEmpty() ||
        !MessageBoxes().AskYesNo(
            MsgCaption::Delete,
            QStringLiteral("您正在删除%1条专家记录，该专家的所有跟进信息也将被删除，"
                           "确认要删除吗？")
                .arg(Rows.size()),
            this))
        return;
    // The records are deleted by No, while the files need each row's Photo and OperID, so both
    // lists go to the job.
    QList<int> Nos;
    for (const TExpertRow& Row : Rows)
        Nos << Row.No;
    // Written by the job before its end is delivered here.
    struct TLeft
    {
        QStringList Names;
        QString Error;
    };
    const auto Left = std::make_shared<TLeft>();
    // Nothing is removed while the file server cannot be reached. Then the records go in one
    // transaction, and only then their files: a failure half way leaves files behind, which
    // are named, never records without their files or the other way round. The file server
    // is talked to on the worker too, so a slow one never stops the window.
    FJobs.Write(
        [Server = FFiles, Rows, Nos, Left, Engine = FSession.Database().Engine()](QSqlDatabase Db) {
            // The job works from copies of the server, rows and numbers taken when it was queued.
            TExpertFiles Files(Server);
            QString Error;
            // Returns the first error before any file is touched: either the server check or the
            // database delete.
            if (!Files.Reachable(&Error) || !TExpertStore(Db, Engine).Delete(Nos, &Error))
                return Error;
            // Each row's file deletion adds any files it could not remove to Left->Names and
            // records the error in Left->Error. The job still reports success, because the records
            // are already gone.
            for (const TExpertRow& Row : Rows)
                Files.DeleteFiles(Row.Photo, Row.OperID, &Left->Error, &Left->Names);
            return QString();
        },
        [this, Left](bool Ok) {
            // A delete that failed changed nothing, and the table may still be held.
            if (!Ok)
                return;
            Reload();
            // After the reload, the files left behind are listed, joined by "、", with the error in
            // brackets.
            if (!Left->Names.isEmpty())
                MessageBoxes().Warning(
                    QStringLiteral("专家记录已删除，但以下文件未能从文件服务器删除：") +
                        Left->Names.join(QStringLiteral("、")) + QStringLiteral("（") +
                        Left->Error + QStringLiteral("）"),
                    this);
        });
}
