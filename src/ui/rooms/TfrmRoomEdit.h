#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

// "创建互动区" / "编辑互动区": a room's name, password, owner, department and description.
// "确定" checks the fields in order and closes only when they are filled; the dialog can be
// shown again afterwards with what was typed.
class TfrmRoomEdit : public QDialog
{
    Q_OBJECT

public:
    enum TMode
    {
        RM_Create,
        RM_Edit
    };

    TfrmRoomEdit(TMode Mode, QWidget* Parent = nullptr);

    TMode Mode() const { return FMode; }
    // The fields, trimmed.
    QString RoomName() const;
    QString RoomPwd() const;
    QString ExpertUserID() const;
    QString DeptID() const;
    QString Mark() const;

    // Checks the fields and accepts; a blank one is named in a box and takes the focus.
    void Confirm();

    QLineEdit* EdtName() const { return FEdtName; }
    QLineEdit* EdtPwd() const { return FEdtPwd; }
    QLineEdit* EdtCreateUserName() const { return FEdtCreateUserName; }
    QLineEdit* EdtDeptId() const { return FEdtDeptId; }
    QPlainTextEdit* MmoMark() const { return FMmoMark; }

    // The room being edited and its creator.
    int RoomID = 0;
    QString CreateUser;

private:
    TMode FMode;
    QLineEdit* FEdtName;
    QLineEdit* FEdtPwd;
    QLineEdit* FEdtCreateUserName;
    QLineEdit* FEdtDeptId;
    QPlainTextEdit* FMmoMark;
};
