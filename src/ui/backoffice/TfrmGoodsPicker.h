#pragma once

#include "backoffice/TGoodsCatalog.h"

#include <QDialog>
#include <functional>

class QTableWidget;
class TWindowJobs;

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

// The modal picker over Catalog: the chosen codes on "确认", the given list unchanged on "退出".
QString PickGoodsCodes(const TGoodsCatalog& Catalog, const QString& Codes, QWidget* Parent);

// Reads the catalogue afresh on the window's worker, then offers the picker; Done gets the
// codes it returned and their names. A catalogue that cannot be read is reported and offers
// nothing.
void PickGoodsCodes(TWindowJobs& Jobs, const QString& Codes, QWidget* Parent,
                    std::function<void(const QString& Codes, const QString& Names)> Done);

// The names of Codes, read on the window's worker (empty when there are no codes).
void ShowGoodsNames(TWindowJobs& Jobs, const QString& Codes,
                    std::function<void(const QString& Names)> Done);
