#pragma once

#include "backoffice/TRowTableModel.h"
#include "ui/backoffice/TListPageBase.h"
#include "ui/backoffice/TWindowJobs.h"

#include <QItemSelectionModel>
#include <QTableView>

// What a list job gives back: the rows, or why there are none.
template <class TRow> struct TRowsRead
{
    QList<TRow> Rows;
    QString Error;
};

// A list page of one row type.
template <class TRow> class TListPage : public TListPageBase
{
public:
    using TModel = TRowTableModel<TRow>;

    TListPage(TWindowJobs& Jobs, QList<typename TModel::TColumn> Columns, typename TModel::TKey Key,
              TListPageOptions Options, QWidget* Parent)
        : TListPageBase(Jobs, new TModel(std::move(Columns), std::move(Key)), std::move(Options),
                        Parent)
    {}

    TModel* Model() const { return static_cast<TModel*>(BaseModel()); }
    // Null without a current row.
    const TRow* Current() const { return Model()->RowAt(Grid()->currentIndex().row()); }
    QList<TRow> Selected() const
    {
        QList<TRow> Rows;
        for (const QModelIndex& I : Grid()->selectionModel()->selectedRows())
            Rows << *Model()->RowAt(I.row());
        return Rows;
    }

    // Job(QSqlDatabase) returns TRowsRead<TRow> on the worker. Select, or else the row current
    // now, is current once the rows are in.
    template <class TJob> void Load(TJob Job, const QString& Select = QString())
    {
        Jobs().Load(std::move(Job), [this, Keep = BeginLoad(Select)](TRowsRead<TRow> Read) {
            if (Read.Error.isEmpty())
                Model()->SetRows(std::move(Read.Rows));
            EndLoad(Read.Error, Keep);
        });
    }
};
