#pragma once

#include <QDialog>

class QButtonGroup;
class QPushButton;
class TMessageBoxService;
class TPathInfo;

// "登录界面设置": which page opens beside the room hall at the next start.
class TfrmLoginPage : public QDialog
{
    Q_OBJECT

public:
    TfrmLoginPage(const TPathInfo& Paths, TMessageBoxService& Boxes, QWidget* Parent = nullptr);

    // 1 "股票大世界", 2 "期货大世界", 3 "专家课堂"; 0 when nothing is chosen.
    int StartTab() const;
    void SelectStartTab(int StartTab);

    QButtonGroup* rgOption = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;

private:
    void OnOk();

    const TPathInfo& FPaths;
    TMessageBoxService& FBoxes;
};
