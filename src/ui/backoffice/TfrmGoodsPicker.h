#pragma once

#include "backoffice/TGoodsCatalog.h"

#include <QDialog>

class QTableWidget;

// "交易品种": every goods row with a tick; returns the ticked codes in list order.
class TfrmGoodsPicker : public QDialog
{
    Q_OBJECT

public:
    TfrmGoodsPicker(const TGoodsCatalog& Catalog, const QString& Codes, QWidget* Parent = nullptr);

    // The ticked codes joined by ",", empty when none is ticked.
    QString Codes() const;
    void SetAllTicked(bool Ticked);
    QTableWidget* Grid() const { return FGrid; }

private:
    QTableWidget* FGrid = nullptr;
};

// The modal picker over a freshly read catalogue: the chosen codes on "确认", the given list
// unchanged on "退出".
QString PickGoodsCodes(QSqlDatabase Db, const QString& Codes, QWidget* Parent);
