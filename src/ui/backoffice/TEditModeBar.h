#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QPushButton;

// The buttons of a back-office list with an input panel, and its two modes. Browsing: the
// grid, "新增", "编辑" and "删除" work, the panel is locked. Input (after "新增" or
// "编辑"): the pressed button reads "取消", the grid and the other two are disabled, "保存"
// and the input-only extras are enabled and the panel is open.
class TEditModeBar : public QWidget
{
    Q_OBJECT

public:
    TEditModeBar(QWidget* Grid, QWidget* Panel, QWidget* Parent);

    // "新增", "编辑", "删除", "保存" or an extra, by its browse caption.
    QPushButton* Button(const QString& Caption) const;
    // An extra button that works in input mode only ("权限", "关联专家").
    QPushButton* AddInputButton(const QString& Caption);
    // A control of the window that works in browse mode only ("查询").
    void AddBrowseOnly(QWidget* W) { FBrowseOnly << W; }
    // A lasting restriction on a browse button (administrator-only commands, no rows left).
    void SetAllowed(const QString& Caption, bool Allowed);
    void SetGridAllowed(bool Allowed);

    void EnterInput(bool Adding);
    void LeaveInput();
    bool InInput() const { return FInput; }
    bool Adding() const { return FAdding; }

Q_SIGNALS:
    void AddRequested();
    void EditRequested();
    void DeleteRequested();
    void SaveRequested();
    void CancelRequested();

private:
    void Apply();
    bool Allowed(const QString& Caption) const { return !FDenied.contains(Caption); }

    QPointer<QWidget> FGrid;
    QPointer<QWidget> FPanel;
    QHash<QString, QPushButton*> FButtons;
    QList<QPushButton*> FInputButtons;
    QList<QPointer<QWidget>> FBrowseOnly;
    QHash<QString, bool> FDenied;
    bool FGridAllowed = true;
    bool FInput = false;
    bool FAdding = false;
};
