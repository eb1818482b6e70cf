#pragma once

#include "backoffice/TBackOfficeWorker.h"
#include "backoffice/TCodeTable.h"
#include "backoffice/TCustomerQuery.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <functional>
#include <optional>

// The customer grid's rows, read a page at a time as the view scrolls; the count and the
// capital total come from the database over the same conditions.
class TCustomerListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct TColumn
    {
        QString Field;
        QString Caption;
        std::optional<TCodeTable> Code;
        bool DateOnly = false;
        bool DateTime = false;
    };
    static const QList<TColumn>& Columns();
    static constexpr int PageSize = 200;

    // What a reload reads: the statistics and the first page.
    struct TSnapshot
    {
        bool Ok = false;
        QString Error;
        int Total = 0;
        QVariant Capital;
        QList<QSqlRecord> Rows;
        // Where the record asked for is among Rows; -1 when it is not listed.
        int SelectedRow = -1;
    };

    TCustomerListModel(QSqlDatabase Db, TCustomerQuery Query, QObject* Parent = nullptr);

    // Reads a snapshot of Query over Db; safe on any thread that owns Db. With Select, the
    // rows read reach down to that record's page, so it can be shown at once.
    static TSnapshot Load(QSqlDatabase Db, const TCustomerQuery& Query, int Select = 0);
    // Shows a snapshot read elsewhere; a failed one empties the list.
    void Apply(TSnapshot Snapshot);
    // While a snapshot is being read elsewhere the rows shown belong to the previous query, so
    // no further page of them is read.
    void SetLoading(bool Loading) { FLoading = Loading; }
    // Further pages are then read on the worker Worker() gives at the time, and arrive a
    // moment after the view asks.
    void SetWorker(std::function<TBackOfficeWorker&()> Worker) { FWorker = std::move(Worker); }

    TCustomerQuery& Query() { return FQuery; }
    const TCustomerQuery& Query() const { return FQuery; }

    // Re-runs the current query: statistics and the first page. On failure the list is empty
    // and the database's message comes back.
    bool Reload(QString* Error);
    int TotalCount() const { return FTotal; }
    // Empty when no row matches.
    QVariant CapitalTotal() const { return FCapital; }

    QSqlRecord RecordAt(int Row) const;
    int NoAt(int Row) const;
    // The row showing record No among those read; -1 when it is not. A record further down is
    // reached by a Load with Select, which asks the database for its position.
    int RowOfNo(int No) const;

    // Background of a row before selection: customer service sees missing QQ and mobile
    // matches; everybody sees key customers.
    static std::optional<QColor> RowColour(int ViewerType, const QSqlRecord& Row);

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation,
                        int Role = Qt::DisplayRole) const override;
    // Column titles carry the sort arrow; other roles are read only.
    bool setHeaderData(int Section, Qt::Orientation Orientation, const QVariant& Value,
                       int Role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& Parent) const override;
    void fetchMore(const QModelIndex& Parent) override;

Q_SIGNALS:
    void LoadFailed(const QString& Error);

private:
    void AddPage(const std::optional<QList<QSqlRecord>>& Page, const QString& Error);
    static std::optional<QList<QSqlRecord>> ReadPage(QSqlDatabase Db, const TCustomerQuery& Query,
                                                     int From, QString* Error,
                                                     int Count = PageSize);

    QSqlDatabase FDb;
    TCustomerQuery FQuery;
    int FViewerType = 0;
    QList<QSqlRecord> FRows;
    int FTotal = 0;
    QVariant FCapital;
    QHash<int, QString> FTitles;
    bool FLoading = false;
    std::function<TBackOfficeWorker&()> FWorker;
    bool FFetching = false;
    // Counts the snapshots shown, so a page of an earlier one is dropped.
    quint64 FGeneration = 0;
};
