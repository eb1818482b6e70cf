/*
 * Declares the customer window's search bar, a row of combo boxes, line edits and date edits.
 * Filter() returns them as one TCustomerFilter, and single getters return one field each.
 * SetOwners, SetDepartments, SetGoods and SetDays fill or restrict the controls from outside. The
 * bar has one signal per button, which the owning window connects to.
 */
#pragma once

#include "backoffice/TCustomerFilter.h"
#include "backoffice/TCustomerStore.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// The customer window's search bar. It only holds values; the window runs the searches.
class TCustomerSearchBar : public QWidget
{
    Q_OBJECT

public:
    explicit TCustomerSearchBar(QWidget* Parent = nullptr);

    TCustomerFilter Filter() const;
    // "清空查询条件": market class, capital and department keep their values.
    void Clear();
    void SetOwners(const QList<TStaffAccount>& Owners, bool Enabled);
    void SetDepartments(const QList<std::pair<QString, QString>>& Depts, bool Visible);
    void SetGoods(const QString& Codes, const QString& Names);
    QString Goods() const;
    QString Owner() const;
    QString Dept() const;
    QDate Start() const;
    QDate End() const;
    void SetDays(const QDate& Start, const QDate& End);
    void FocusCustomer();
    QPushButton* Button(const QString& Caption) const;

Q_SIGNALS:
    void SearchClicked();
    void RefreshClicked();
    void AddClicked();
    void ReportClicked();
    void ChartClicked();
    void GoodsClicked();

private:
    QComboBox* Combo(const QString& Name, const QString& Hint, const QStringList& Items);
    // Signal points to one of this class's own parameterless signals, such as
    // &TCustomerSearchBar::SearchClicked, so each new button is tied to the signal it raises.
    QPushButton* AddButton(const QString& Caption, void (TCustomerSearchBar::*Signal)());

    QComboBox* FOwner = nullptr;
    QLineEdit* FCustomer = nullptr;
    QComboBox* FState = nullptr;
    QComboBox* FQQ = nullptr;
    QComboBox* FMarket = nullptr;
    QComboBox* FProperty = nullptr;
    QLineEdit* FGoods = nullptr;
    QString FGoodsCodes;
    QComboBox* FDateKind = nullptr;
    QDateEdit* FStart = nullptr;
    QDateEdit* FEnd = nullptr;
    QLineEdit* FCapitalLeft = nullptr;
    QComboBox* FCapital = nullptr;
    QLineEdit* FCapitalRight = nullptr;
    QComboBox* FDept = nullptr;
    QList<QPushButton*> FButtons;
};
