#pragma once

#include "core/ModuleList.h"

#include <QDialog>

class QListWidget;
class QPushButton;

// "权限设置": the permission editor. The department and staff editors open it with the module
// list of the record they edit and, on OK, take ModuleList() back into that record.
class TfrmOption : public QDialog
{
    Q_OBJECT

public:
    TfrmOption(const QList<TModuleItem>& MenuItems, TModuleEditMode Mode,
               const QString& DepartmentModules, const QString& Edited, QWidget* Parent = nullptr);

    // The rows as ticked now.
    QList<TModuleRow> Rows() const;
    // Written by "  保存"; empty until then.
    QString ModuleList() const { return FModuleList; }

    QListWidget* lvModule = nullptr;
    QPushButton* BtnAll = nullptr;
    QPushButton* BtnNone = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnExit = nullptr;

private:
    void TickAll(bool Ticked);
    void OnSave();

    QList<TModuleRow> FRows;
    QString FModuleList;
};
