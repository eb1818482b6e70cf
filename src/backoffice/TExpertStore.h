#pragma once

#include "backoffice/TBackOfficeSettings.h"
#include "backoffice/TBackOfficeViewer.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

struct TExpertFilter
{
    QString NickName;               // begins with
    std::optional<int> TradeMethod; // equals
    QString Goods;                  // trades one of these codes
    QString DeptID;                 // the administrator's department box
};

// One line of the expert list, with what viewing the record shows: the account's nickname
// (empty when the account is gone) beside the record's own columns.
struct TExpertRow
{
    int No = 0;
    QString OperID;
    QString OperName;
    QString ExpName;
    std::optional<bool> Sex;
    std::optional<int> Age;
    std::optional<int> TradeMethod;
    QString TradeGoods;
    QString Intro;
    QString Photo;
    QString ExpCard;
};

// One line of a relation editor: an account, whether it is related and whether the customer
// takes the expert's instructions as text messages.
struct TRelationItem
{
    QString OperID;
    QString NickName;
    bool Related = false;
    bool GetSms = false;

    // "nickname（account）【已经订阅短信指令】" or "…【没有订阅短信指令】".
    QString Caption() const;
};

// Expert records (t_expert), the relations between experts and customers or wealth advisors
// (t_userrel) and the expert's subscribers.
class TExpertStore
{
public:
    TExpertStore(QSqlDatabase Db, TBackOfficeEngine Engine) : FDb(Db), FEngine(Engine) {}

    // The stored columns a dialog may write, by their names in the table: the dialog's fields
    // are bound to them, so a record is loaded and saved as a map.
    static const QStringList& Columns();

    // Every record, for anybody but the administrator those of his department; by department,
    // newest first.
    QList<TExpertRow> List(const TBackOfficeViewer& Viewer, const TExpertFilter& Filter,
                           QString* Error) const;
    QVariantMap Load(int No, QString* Error) const;
    // Inserts when No is 0, else updates; returns the record's No.
    std::optional<int> Save(int No, const QVariantMap& Fields, QString* Error);
    // Every record or none: one transaction.
    bool Delete(const QList<int>& Nos, QString* Error);
    bool SetPhoto(int No, const QString& Photo, QString* Error);
    // Expert accounts of the viewer's department without a record; (id, nickname).
    QList<std::pair<QString, QString>> Candidates(const TBackOfficeViewer& Viewer,
                                                  QString* Error) const;

    // "关联专家": the experts of the account's department.
    QList<TRelationItem> ExpertsOf(const QString& Account, QString* Error) const;
    // "关联用户": customers and wealth advisors of the expert's department.
    QList<TRelationItem> AccountsOf(const QString& Expert, QString* Error) const;
    // Replaces every relation of the account (or of the expert) with the ticked ones, none
    // subscribed; in one transaction.
    bool SaveExpertsOf(const QString& Account, const QStringList& Experts, QString* Error);
    bool SaveAccountsOf(const QString& Expert, const QStringList& Accounts, QString* Error);
    bool SetGetSms(const QString& Expert, const QString& Account, bool GetSms, QString* Error);
    // Accounts subscribed to the expert's instructions; (id, nickname).
    QList<std::pair<QString, QString>> Subscribers(const QString& Expert, QString* Error) const;

private:
    // Rows of an account id and its name.
    QList<std::pair<QString, QString>> IdNamePairs(const QString& Sql, const QVariantList& Values,
                                                   QString* Error) const;
    QList<TRelationItem> Relations(const QString& Sql, const QVariantList& Values,
                                   QString* Error) const;
    bool Replace(const QString& Column, const QString& Id, const QStringList& Others,
                 bool OthersAreExperts, QString* Error);

    QSqlDatabase FDb;
    TBackOfficeEngine FEngine;
};
