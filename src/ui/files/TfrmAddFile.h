#pragma once

#include "core/TFileItem.h"
#include "ui/files/logic/IFileShareDialogs.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The upload dialog of the shared-files window ("上传共享文件"): a local file with a browse
// button, a password and a remark. In edit mode ("编辑文件信息") the same dialog changes a
// listed file's name, password and remark. Its button closes it only when Check accepts what
// was typed.
class TfrmAddFile : public QDialog
{
    Q_OBJECT
public:
    using TCheck = std::function<bool(const TFileEntryInput&)>;
    static constexpr int MaxMarkLength = 200;

    explicit TfrmAddFile(TCheck Check, QWidget* Parent = nullptr);

    // Switches to edit mode, filled from Item.
    void SetEditItem(const TFileItem& Item);
    TFileEntryInput Input() const;
    void Confirm();

    QLineEdit* EdtFile() const { return FEdtFile; }
    QLineEdit* EdtPwd() const { return FEdtPwd; }
    QPlainTextEdit* MmoMark() const { return FMmoMark; }
    QPushButton* BtnOk() const { return FBtnOk; }
    QPushButton* BtnBrowse() const { return FBtnBrowse; }
    QLabel* LbFile() const { return FLbFile; }

private:
    void Browse();
    void LimitMark();

    TCheck FCheck;
    QLabel* FLbFile;
    QLineEdit* FEdtFile;
    QPushButton* FBtnBrowse;
    QLineEdit* FEdtPwd;
    QPlainTextEdit* FMmoMark;
    QPushButton* FBtnOk;
};
