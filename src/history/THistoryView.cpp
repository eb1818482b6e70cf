#include "THistoryView.h"

#include <QStringList>

namespace {

const QString KeyOrder = QStringLiteral(" ORDER BY CreateTime DESC, ID DESC");

} // namespace

bool THistoryView::IsValid() const
{
    return Type == HT_PubMes || Type == HT_AloneMes || Type == HT_ZhiLin || Type == HT_ImMes;
}

THistoryTable THistoryView::Table() const
{
    switch (Type) {
    case HT_ZhiLin:
        return THistoryTable::OrderHistory;
    case HT_ImMes:
        return THistoryTable::ImMessages;
    default:
        return THistoryTable::RoomMessages;
    }
}

// A view whose rows match either of two conditions is read as two runs, each in index order,
// merged by the engine; that keeps every page an index walk instead of a sort of the whole
// view. The second run leaves out what the first already has, so no row shows twice (a talk
// with oneself, a private message to oneself).
std::vector<THistoryView::Condition> THistoryView::Conditions() const
{
    const QString me = BoundText(Me);
    const QString dept = BoundText(DeptID);
    switch (Type) {
    case HT_PubMes:
        return {{QStringLiteral("RoomID = ? AND DeptID = ? AND ToUser = ''"), {RoomID, dept}}};
    case HT_AloneMes:
        return {{QStringLiteral("RoomID = ? AND DeptID = ? AND ToUser = ?"), {RoomID, dept, me}},
                {QStringLiteral("RoomID = ? AND DeptID = ? AND FromUser = ? AND ToUser <> ''"),
                 {RoomID, dept, me}}};
    case HT_ZhiLin:
        return {{QStringLiteral("RoomID = ? AND DeptID = ?"), {RoomID, dept}}};
    case HT_ImMes:
        return {{QStringLiteral("FromUser = ? AND ToUser = ?"), {me, BoundText(Other)}},
                {QStringLiteral("FromUser = ? AND ToUser = ?"), {BoundText(Other), me}}};
    }
    return {};
}

THistoryStatement THistoryView::KeysStatement(const THistoryKey* Start, int Offset, int Limit) const
{
    const QString table = THistorySchema::TableName(Table());
    const std::vector<Condition> conditions = Conditions();
    THistoryStatement result;
    QStringList runs;
    for (size_t i = 0; i < conditions.size(); ++i) {
        QString where = QLatin1Char('(') + conditions[i].Sql + QLatin1Char(')');
        result.Values += conditions[i].Values;
        for (size_t earlier = 0; earlier < i; ++earlier) {
            where += QStringLiteral(" AND NOT (") + conditions[earlier].Sql + QLatin1Char(')');
            result.Values += conditions[earlier].Values;
        }
        if (Start) {
            where += QStringLiteral(" AND (CreateTime, ID) <= (?, ?)");
            result.Values << BoundText(Start->CreateTime) << Start->ID;
        }
        runs << QStringLiteral("SELECT CreateTime, ID FROM ") + table + QStringLiteral(" WHERE ") +
                    where;
    }
    result.Sql =
        runs.join(QStringLiteral(" UNION ALL ")) + KeyOrder + QStringLiteral(" LIMIT ? OFFSET ?");
    result.Values << Limit << Offset;
    return result;
}

// The offset is walked over the covering index alone; only the rows of the page itself are
// read from the table.
THistoryStatement THistoryView::RowsStatement(const THistoryKey* Start, int Offset, int Limit) const
{
    const THistoryStatement keys = KeysStatement(Start, Offset, Limit);
    return {QStringLiteral("SELECT ID, CreateTime, FromNickName, Content, font FROM ") +
                THistorySchema::TableName(Table()) +
                QStringLiteral(" WHERE ID IN (SELECT ID FROM (") + keys.Sql + QStringLiteral("))") +
                KeyOrder,
            keys.Values};
}

THistoryStatement THistoryView::CountStatement(const THistoryKey* Start, int Limit) const
{
    const THistoryStatement keys = KeysStatement(Start, 0, Limit);
    return {QStringLiteral("SELECT COUNT(*) FROM (") + keys.Sql + QLatin1Char(')'), keys.Values};
}

THistoryStatement THistoryView::ClearStatement() const
{
    THistoryStatement result;
    QStringList alternatives;
    for (const Condition& condition : Conditions()) {
        alternatives << QLatin1Char('(') + condition.Sql + QLatin1Char(')');
        result.Values += condition.Values;
    }
    result.Sql = QStringLiteral("DELETE FROM ") + THistorySchema::TableName(Table()) +
                 QStringLiteral(" WHERE ") + alternatives.join(QStringLiteral(" OR "));
    return result;
}
