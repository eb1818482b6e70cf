#pragma once

#include "ui/backoffice/TRecordFields.h"
#include "ui/backoffice/TWindowJobs.h"

#include <QDialog>

class QLineEdit;
class QTabWidget;
class TBackOfficeSession;
class TCustomerTracePage;

// "客户信息": creates (No 0) or edits one customer record, and on a saved record manages its
// follow-ups. Nothing is written until "确定"; closing any other way discards the changes.
class TfrmCustomerEdit : public QDialog
{
    Q_OBJECT

public:
    TfrmCustomerEdit(TBackOfficeSession& Session, int No, bool FollowUps,
                     QWidget* Parent = nullptr);

    TRecordFields& Fields() { return FFields; }
    QTabWidget* Pages() const { return FPages; }
    TCustomerTracePage* TracePage() const { return FTracePage; }
    // The record's No after a save.
    int SavedNo() const { return FNo; }
    bool TracesChanged() const;
    // "确定": checks, asks, and saves on the worker; accepts the dialog once saved.
    void Save();
    void PickGoods();
    // While the record, its lookups or its follow-ups are read, or it is saved.
    bool IsBusy() const;
    // Refused while the record is being saved.
    void done(int Result) override;

private:
    QWidget* BuildBasicPage();
    // The owner and account lookups and the stored record, on the worker.
    void Load();

    TBackOfficeSession& FSession;
    int FNo;
    TRecordFields FFields;
    QTabWidget* FPages = nullptr;
    TCustomerTracePage* FTracePage = nullptr;
    QLineEdit* FGoodsNames = nullptr;
    QString FGoods;
    // Until then "确定" does nothing.
    bool FLoaded = false;
    TWindowJobs FJobs{FSession, this};
};
