#pragma once

#include "backoffice/TBackOfficeSettings.h"
#include "backoffice/TBackOfficeViewer.h"
#include "backoffice/TCustomerFilter.h"
#include "backoffice/TSqlStatement.h"

#include <QStringList>

// The customer list as statements: the records that have both their own account and an
// owner, limited to what the viewer may see, narrowed by the search bar. Every value is bound.
// Rows are read a page at a time and counted by the database, so a list of a hundred thousand
// customers opens at once.
class TCustomerQuery
{
public:
    TCustomerQuery(TBackOfficeEngine Engine, TBackOfficeViewer Viewer);

    // Takes the search bar's values as the current conditions. A capital bound that is not a
    // whole number is refused with a message, and the previous conditions stay.
    bool SetFilter(const TCustomerFilter& Filter, QString* Error);
    const TCustomerFilter& Filter() const { return FFilter; }
    const TBackOfficeViewer& Viewer() const { return FViewer; }
    // Back to the viewer's whole list.
    void ResetFilter();

    // Sorts by one of SortColumns() (anything else restores the usual order): owner's
    // department, owner, registration newest first.
    void SetSort(const QString& Column, bool Ascending);
    QString SortColumn() const { return FSortColumn; }
    bool SortAscending() const { return FSortAscending; }
    static QStringList SortColumns();

    TSqlStatement Page(int Offset, int Limit) const;
    // One row: the number of records and the capital total (null when nothing matches).
    TSqlStatement Statistics() const;
    // One row for the record with this No, if the viewer may see it.
    TSqlStatement Record(int No) const;
    // The position of the record No in the current order, for selecting it after a save.
    TSqlStatement PositionOf(int No) const;

    // What the viewer may see, over a customer "c" and its owner's account "o".
    static TSqlStatement ViewerCondition(const TBackOfficeViewer& Viewer);

private:
    TSqlStatement From() const;
    TSqlStatement Conditions() const;
    TSqlStatement DateCondition() const;
    TSqlStatement CapitalCondition() const;
    TSqlStatement GoodsCondition() const;
    QString OrderBy() const;

    TBackOfficeEngine FEngine;
    TBackOfficeViewer FViewer;
    TCustomerFilter FFilter;
    QString FSortColumn;
    bool FSortAscending = true;
};
