/*
 * Holds the customer grid's rows as a growing list of records, read through TCustomerQuery
 * statements. Load reads the count, the capital total and the first page as a TSnapshot and
 * touches no model state, so it can run away from the model. Apply then swaps the snapshot in with
 * a model reset. As the view scrolls, canFetchMore and fetchMore append further pages. A page is
 * read inline when no worker is set, or on the worker otherwise. FGeneration and FFetching keep a
 * late worker page from landing in a list it no longer belongs to, and keep two requests from
 * overlapping.
 */
#include "backoffice/TCustomerListModel.h"

#include "backoffice/SqlValues.h"
#include "core/UserType.h"

#include <QTextDocument>

namespace {

// Builds one column description. Code, DateOnly and DateTime decide how data formats the cell, and
// data checks them in that order.
TCustomerListModel::TColumn Col(const char* Field, const QString& Caption,
                                std::optional<TCodeTable> Code = std::nullopt,
                                bool DateOnly = false, bool DateTime = false)
{
    return {QString::fromLatin1(Field), Caption, Code, DateOnly, DateTime};
}

} // namespace

const QList<TCustomerListModel::TColumn>& TCustomerListModel::Columns()
{
    // Built once. A column's position in this list is its column index in the model and the key of
    // FTitles.
    static const QList<TColumn> All = {
        Col("OperID", QStringLiteral("ZIZ账号")),
        Col("bopername", QStringLiteral("所属人员")),
        Col("tracenum", QStringLiteral("跟进次数")),
        Col("logintimes", QStringLiteral("登录次数")),
        Col("logindate", QStringLiteral("上次登录时间"), std::nullopt, false, true),
        Col("RegDate", QStringLiteral("注册日期"), std::nullopt, true),
        Col("ibteach", QStringLiteral("VIP"), TCodeTable::YesNo),
        Col("CustName", QStringLiteral("客户姓名")),
        Col("Mobile1", QStringLiteral("手机1")),
        Col("qq", QStringLiteral("QQ号码")),
        Col("Moneys", QStringLiteral("资金量")),
        Col("MarketType", QStringLiteral("分类"), TCodeTable::MarketType),
        Col("Addr", QStringLiteral("家庭地址")),
        Col("Mo", QStringLiteral("QQ状态"), TCodeTable::QQState),
        Col("vipsdate", QStringLiteral("VIP开始日期"), std::nullopt, true),
        Col("vipedate", QStringLiteral("VIP结束日期"), std::nullopt, true),
        Col("PNotes", QStringLiteral("备注")),
        Col("Sex", QStringLiteral("性别"), TCodeTable::Sex),
        Col("IfTrade", QStringLiteral("是否开户"), TCodeTable::YesNo),
        Col("OpenDate", QStringLiteral("开户日期"), std::nullopt, true),
        Col("Age", QStringLiteral("年龄")),
        Col("Phone1", QStringLiteral("固话1")),
        Col("Birthday", QStringLiteral("生日"), std::nullopt, true),
        Col("IfTalvero", QStringLiteral("Talvero防火墙"), TCodeTable::YesNo),
        Col("Corp", QStringLiteral("企业名称")),
        Col("CorpCustName", QStringLiteral("企业负责人")),
        Col("CorpConName", QStringLiteral("企业联系人")),
        Col("CorpMobile1", QStringLiteral("企业联系人手机")),
        Col("CorpPhone1", QStringLiteral("企业固话1")),
        Col("CorpAddr", QStringLiteral("企业地址")),
        Col("TradeGoods", QStringLiteral("交易品种")),
        Col("TradeMethod", QStringLiteral("交易手法"), TCodeTable::TradeMethod),
        Col("deptid", QStringLiteral("通行证号")),
    };
    return All;
}

TCustomerListModel::TCustomerListModel(QSqlDatabase Db, TCustomerQuery Query, QObject* Parent)
    : QAbstractTableModel(Parent), FDb(Db), FQuery(std::move(Query))
{
    // The viewer's type is cached because RowColour needs it for every painted row.
    FViewerType = FQuery.Viewer().UserType;
}

// Select is a record's No, and 0 means no selection. Any failed step returns a snapshot with Ok
// false and the database's message in Error, which Apply shows as an empty list.
TCustomerListModel::TSnapshot TCustomerListModel::Load(QSqlDatabase Db, const TCustomerQuery& Query,
                                                       int Select)
{
    TSnapshot S;
    QSqlQuery Stats;
    if (!Query.Statistics().Exec(Db, Stats, &S.Error) || !Stats.next())
        return S;
    int Count = PageSize;
    if (Select) {
        bool Ok = false;
        // Ok false means the position query itself failed. A null position means the record is not
        // in this list, so only the first page is read.
        const QVariant Position = Query.PositionOf(Select).Scalar(Db, &S.Error, &Ok);
        if (!Ok)
            return S;
        if (!Position.isNull()) {
            S.SelectedRow = Position.toInt();
            // Reads down to the end of the selected row's page. For position 450: (450 / 200 + 1)
            // * 200 = 600 rows, three pages in one read.
            Count = (S.SelectedRow / PageSize + 1) * PageSize;
        }
    }
    auto Page = ReadPage(Db, Query, 0, &S.Error, Count);
    if (!Page)
        return S;
    S.Total = Stats.value(0).toInt();
    S.Capital = Stats.value(1);
    S.Rows = std::move(*Page);
    // The statistics, the position and the page are separate statements, and rows can change
    // between them. The selection is kept only if the row found there really is record Select;
    // otherwise it is dropped rather than pointing at the wrong customer.
    if (S.SelectedRow >= S.Rows.size() ||
        (S.SelectedRow >= 0 && S.Rows[S.SelectedRow].value(QStringLiteral("No")).toInt() != Select))
        S.SelectedRow = -1;
    S.Ok = true;
    return S;
}

void TCustomerListModel::Apply(TSnapshot Snapshot)
{
    beginResetModel();
    FLoading = false;
    FFetching = false;
    // Pages requested for the previous list check this number and are discarded when they arrive.
    ++FGeneration;
    if (Snapshot.Ok) {
        FRows = std::move(Snapshot.Rows);
        FTotal = Snapshot.Total;
        FCapital = Snapshot.Capital;
    } else {
        FRows.clear();
        FTotal = 0;
        FCapital = QVariant();
    }
    endResetModel();
}

bool TCustomerListModel::Reload(QString* Error)
{
    // Reads on the model's own connection and blocks the caller until done.
    TSnapshot S = Load(FDb, FQuery);
    if (!S.Ok && Error)
        *Error = S.Error;
    const bool Ok = S.Ok;
    Apply(std::move(S));
    return Ok;
}

// Count defaults to PageSize. A failed statement gives nullopt with the message in Error, while a
// page past the end gives an empty list.
std::optional<QList<QSqlRecord>> TCustomerListModel::ReadPage(QSqlDatabase Db,
                                                              const TCustomerQuery& Query, int From,
                                                              QString* Error, int Count)
{
    QSqlQuery Rows;
    if (!Query.Page(From, Count).Exec(Db, Rows, Error))
        return std::nullopt;
    QList<QSqlRecord> Page;
    while (Rows.next())
        Page << Rows.record();
    return Page;
}

QSqlRecord TCustomerListModel::RecordAt(int Row) const
{
    // Out of range rows give an empty record, so NoAt returns 0 for them.
    return Row >= 0 && Row < FRows.size() ? FRows[Row] : QSqlRecord();
}

int TCustomerListModel::NoAt(int Row) const
{
    return RecordAt(Row).value(QStringLiteral("No")).toInt();
}

int TCustomerListModel::RowOfNo(int No) const
{
    // A linear search over the rows read so far; records not yet fetched are not found.
    for (int R = 0; R < FRows.size(); ++R)
        if (NoAt(R) == No)
            return R;
    return -1;
}

std::optional<QColor> TCustomerListModel::RowColour(int ViewerType, const QSqlRecord& Row)
{
    std::optional<QColor> Colour;
    // Later checks override earlier ones: a mobile mismatch outranks a QQ mismatch, and
    // state_talvero 1 outranks both for every viewer.
    if (IsUserType(ViewerType, TUserType::Service)) {
        if (Row.value(QStringLiteral("state_qq")).toInt() == 0)
            Colour = QColor(192, 220, 192);
        if (Row.value(QStringLiteral("state_mobile1")).toInt() == 0)
            Colour = QColor(255, 255, 155);
    }
    if (Row.value(QStringLiteral("state_talvero")).toInt() == 1)
        Colour = QColor(166, 202, 240);
    return Colour;
}

int TCustomerListModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : int(FRows.size());
}

int TCustomerListModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : int(Columns().size());
}

QVariant TCustomerListModel::data(const QModelIndex& Index, int Role) const
{
    // Also catches stale indexes after the row list has shrunk.
    if (!Index.isValid() || Index.row() >= FRows.size() || Index.column() >= Columns().size())
        return {};
    const QSqlRecord& Row = FRows[Index.row()];
    if (Role == Qt::BackgroundRole) {
        const auto Colour = RowColour(FViewerType, Row);
        return Colour ? QVariant(*Colour) : QVariant();
    }
    if (Role == Qt::ToolTipRole) {
        // Cells hold what customers and staff typed; a tool tip that looks like HTML would be
        // rendered as such.
        const QString Text = data(Index, Qt::DisplayRole).toString();
        // An empty cell shows no tool tip at all.
        return Text.isEmpty() ? QVariant() : QVariant(Qt::convertFromPlainText(Text));
    }
    if (Role != Qt::DisplayRole)
        return {};
    const TColumn& C = Columns()[Index.column()];
    const QVariant V = Row.value(C.Field);
    // A coded column shows its table's label; an empty stored value gives empty text.
    if (C.Code)
        return CodeTables::Label(*C.Code, V);
    if (C.DateOnly)
        return SqlValues::DateText(V);
    if (C.DateTime)
        return SqlValues::DateTimeText(V);
    // Null values are shown as empty text.
    return V.isNull() ? QVariant(QString()) : V;
}

QVariant TCustomerListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 &&
        Section < Columns().size())
        return FTitles.value(Section, Columns()[Section].Caption);
    return QAbstractTableModel::headerData(Section, Orientation, Role);
}

bool TCustomerListModel::setHeaderData(int Section, Qt::Orientation Orientation,
                                       const QVariant& Value, int Role)
{
    if (Orientation != Qt::Horizontal || (Role != Qt::EditRole && Role != Qt::DisplayRole) ||
        Section < 0 || Section >= Columns().size())
        return false;
    // Only a title is stored, and it is returned as the display text of that section.
    FTitles.insert(Section, Value.toString());
    Q_EMIT headerDataChanged(Orientation, Section, Section);
    return true;
}

bool TCustomerListModel::canFetchMore(const QModelIndex& Parent) const
{
    // No more pages while a snapshot is loading, while a page is on its way, or once the rows read
    // reach the count.
    return !Parent.isValid() && !FLoading && !FFetching && FRows.size() < FTotal;
}

void TCustomerListModel::fetchMore(const QModelIndex& Parent)
{
    // A page already in flight would be requested again with the same From, so the call is
    // ignored.
    if (Parent.isValid() || FFetching)
        return;
    const int From = int(FRows.size());
    // Without a worker the page is read on this thread and shown before fetchMore returns.
    if (!FWorker) {
        QString Error;
        AddPage(ReadPage(FDb, FQuery, From, &Error), Error);
        return;
    }
    using TPage = std::pair<std::optional<QList<QSqlRecord>>, QString>;
    FFetching = true;
    FWorker().Run(
        this,
        [Query = FQuery, From](QSqlDatabase Db) {
            TPage P;
            P.first = ReadPage(Db, Query, From, &P.second);
            return P;
        },
        [this, Generation = FGeneration](const TPage& P) {
            // A snapshot has been applied since the request, so the page would follow the wrong
            // list; FFetching was already cleared by Apply.
            if (Generation != FGeneration)
                return;
            FFetching = false;
            AddPage(P.first, P.second);
        });
}

void TCustomerListModel::AddPage(const std::optional<QList<QSqlRecord>>& Page, const QString& Error)
{
    if (!Page || Page->isEmpty()) {
        // Rows deleted by others since the count: stop asking for pages that never come.
        FTotal = int(FRows.size());
        if (!Page)
            Q_EMIT LoadFailed(Error);
        return;
    }
    // Appends after the last row, so existing indexes and the selection stay valid.
    beginInsertRows({}, int(FRows.size()), int(FRows.size() + Page->size()) - 1);
    FRows += *Page;
    endInsertRows();
    // More rows may arrive than were counted, when records were added since; the total grows to
    // match so scrolling goes on.
    FTotal = qMax(FTotal, int(FRows.size()));
}
