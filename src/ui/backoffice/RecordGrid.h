#pragma once

class QTableView;
class QWidget;
class TSortedTableModel;

// A read-only grid selecting whole rows (navy with white text, as every back-office list),
// whose column titles sort the model.
QTableView* MakeRecordGrid(TSortedTableModel* Model, QWidget* Parent, bool MultiSelect = false);
