#pragma once

#include "ui/backoffice/TWindowJobs.h"

#include <QDialog>

class QListWidget;
class QMenu;
class TBackOfficeSession;
struct TRelationItem;

// The relation editors of the account window. "专家列表" (for a customer or wealth advisor)
// ticks the experts of the account's department and switches the text-message subscription
// to each; "关联用户" (for an expert) ticks the customers and wealth advisors of his. Saving
// replaces every relation of the account with the ticked ones, unsubscribed.
class TfrmRelations : public QDialog
{
    Q_OBJECT

public:
    enum class TKind
    {
        Experts,
        Accounts
    };

    TfrmRelations(TBackOfficeSession& Session, TKind Kind, QString OperID,
                  QWidget* Parent = nullptr);

    QListWidget* List() const { return FList; }
    QMenu* ItemMenu() const { return FMenu; }

    void TickAll(bool Ticked);
    // Writes on the worker and closes the editor once written.
    void Save();
    // The item menu's commands for the selected item.
    void Subscribe(bool GetSms);
    bool IsBusy() const { return FJobs.IsBusy(); }
    // Refused while the relations are being written.
    void done(int Result) override;

private:
    void Reload();
    void Show(const QList<TRelationItem>& Items);

    TBackOfficeSession& FSession;
    TKind FKind;
    QString FOperID;
    QListWidget* FList = nullptr;
    QMenu* FMenu = nullptr;
    TWindowJobs FJobs{FSession, this};
};
