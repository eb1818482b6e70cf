#pragma once

class QTableView;
class QWidget;
class TRecordTableModel;

// A read-only grid selecting whole rows (navy with white text, as every back-office list),
// whose column titles sort the model.
QTableView* MakeRecordGrid(TRecordTableModel* Model, QWidget* Parent, bool MultiSelect = false);
