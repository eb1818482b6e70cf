#pragma once

#include <QDialog>
#include <functional>

class QButtonGroup;
class QPushButton;
class TMessageBoxService;

// "登录界面设置": which page opens beside the room hall at the next start.
class TfrmLoginPage : public QDialog
{
    Q_OBJECT

public:
    // Keeps the choice; false with the reason in Error when it could not be kept.
    using TSave = std::function<bool(int StartTab, QString* Error)>;

    // StartTab is the choice kept so far; Save is called when the user confirms.
    TfrmLoginPage(int StartTab, TSave Save, TMessageBoxService& Boxes, QWidget* Parent = nullptr);

    // 1 "股票大世界", 2 "期货大世界", 3 "专家课堂"; 0 when nothing is chosen.
    int StartTab() const;
    void SelectStartTab(int StartTab);

    // Parts a test needs to reach.
    QButtonGroup* rgOption() const { return FRgOption; }
    QPushButton* BtnOk() const { return FBtnOk; }

private:
    void OnOk();

    TSave FSave;
    TMessageBoxService& FBoxes;
    QButtonGroup* FRgOption = nullptr;
    QPushButton* FBtnOk = nullptr;
    QPushButton* FBtnCancel = nullptr;
};
