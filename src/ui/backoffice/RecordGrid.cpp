/*
 * Builds a read-only row-selection grid over a TSortedTableModel, with a fixed navy-and-white
 * highlight, in which clicking a column title asks the model to sort by that column.
 */
#include "ui/backoffice/RecordGrid.h"

#include "backoffice/TSortedTableModel.h"

#include <QHeaderView>
#include <QTableView>

QTableView* MakeRecordGrid(TSortedTableModel* Model, QWidget* Parent, bool MultiSelect)
{
    auto* Grid = new QTableView(Parent);
    Grid->setModel(Model);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(MultiSelect ? QAbstractItemView::ExtendedSelection
                                       : QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->setDefaultSectionSize(22);
    Grid->verticalHeader()->hide();
    QPalette P = Grid->palette();
    // Setting both Active and Inactive groups keeps the selected row navy even after the window
    // loses focus.
    for (auto Group : {QPalette::Active, QPalette::Inactive}) {
        P.setColor(Group, QPalette::Highlight, QColor(0, 0, 128));
        P.setColor(Group, QPalette::HighlightedText, Qt::white);
    }
    Grid->setPalette(P);
    Grid->horizontalHeader()->setSectionsClickable(true);
    // The model is the connection's context object, so the sort handler is dropped once the model
    // is destroyed; Column is the clicked section's index.
    QObject::connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, Model,
                     [Model](int Column) { Model->SortByTitle(Column); });
    return Grid;
}
