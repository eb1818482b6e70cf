#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

// A room's black list or assistant list as ticked entries; unticking one removes that user.
class TfrmUserList : public QDialog
{
    Q_OBJECT

public:
    TfrmUserList(const QString& Caption, const QString& List, QWidget* Parent = nullptr);

    int EntryCount() const;
    QStringList Ticked() const;
    QListWidget* CheckList() const { return FList; }

private:
    QListWidget* FList;
};
