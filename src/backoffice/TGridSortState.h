#pragma once

#include <QString>

// Which column a grid is sorted by, from clicks on its titles: the first click on a column
// sorts ascending, the next descending, and so on; another column starts ascending again.
// Titles show the plain caption with one arrow in front of the sorted column's.
class TGridSortState
{
public:
    // Returns whether the column is now ascending.
    bool Click(const QString& Field);
    QString Field() const { return FField; }
    bool Ascending() const { return FAscending; }
    QString Title(const QString& Field, const QString& Caption) const;
    void Reset() { FField.clear(); }

private:
    QString FField;
    bool FAscending = true;
};
