#pragma once

#include "core/TMeInfo.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QPushButton;
class QTreeWidget;

// "用户列表": the contacts a phone message may go to, with a tick each. Numbers are shown as
// the viewer may see them; the ticked contacts keep their full numbers.
class TfrmPhoneMesUserList : public QDialog
{
    Q_OBJECT

public:
    TfrmPhoneMesUserList(const QList<TMeInfo>& Candidates, int ViewerUserType,
                         QWidget* Parent = nullptr);

    // The ticked contacts in list order.
    QList<TMeInfo> Checked() const;
    void SetChecked(int Row, bool Checked);

    QTreeWidget* LvUser = nullptr;
    QCheckBox* CbSelectAll = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;

private:
    QList<TMeInfo> FCandidates;
};
