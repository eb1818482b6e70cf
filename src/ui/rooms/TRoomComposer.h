#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TSendKeys;

// The room's message composer: the tool row (font, faces, picture, screen shot, music,
// microblog, the expert to talk to, column and goods), the memo and the send row, with the
// panel the course plug-in draws in below. The room window decides what is shown and what a
// click does; the expert choice follows the member list it is given.
class TRoomComposer : public QWidget
{
    Q_OBJECT

public:
    explicit TRoomComposer(QWidget* Parent = nullptr);

    // The expert choice: "在线专家" first, then one entry per listed member.
    void AddMember(const QString& Caption, const QString& UserID);
    void RemoveMember(const QString& UserID);
    void ClearMembers();
    // The chosen member's ID; empty while "在线专家" is chosen.
    QString ChosenMember() const;

    QGroupBox* InputGroup() const { return FGbInput; }
    QPlainTextEdit* Memo() const { return FMemo; }
    QToolButton* FontButton() const { return FBtnFont; }
    QToolButton* FaceButton() const { return FBtnFace; }
    QToolButton* PictureButton() const { return FBtnPicture; }
    QToolButton* ScreenshotButton() const { return FBtnScreenshot; }
    QToolButton* ScreenshotMenuButton() const { return FBtnShotMenu; }
    QToolButton* MusicButton() const { return FBtnMusic; }
    QCheckBox* WeiboBox() const { return FCbMesWeibo; }
    QComboBox* MemberBox() const { return FCbbUserList; }
    QComboBox* ColumnBox() const { return FCmbItem; }
    QComboBox* GoodsBox() const { return FCbbGoodsType; }
    QPushButton* PrivateTalkButton() const { return FBtnPrivateTalk; }
    TSendKeys* SendKeys() const { return FSendKeys; }
    QWidget* CoursePanel() const { return FPanelSV; }

Q_SIGNALS:
    // The send button, or the send key in the memo.
    void SendRequested();
    // Another entry of the expert choice; empty for "在线专家".
    void MemberChosen(const QString& UserID);

private:
    QGroupBox* FGbInput = nullptr;
    QPlainTextEdit* FMemo = nullptr;
    QToolButton* FBtnFont = nullptr;
    QToolButton* FBtnFace = nullptr;
    QToolButton* FBtnPicture = nullptr;
    QToolButton* FBtnScreenshot = nullptr;
    QToolButton* FBtnShotMenu = nullptr;
    QToolButton* FBtnMusic = nullptr;
    QCheckBox* FCbMesWeibo = nullptr;
    QComboBox* FCbbUserList = nullptr;
    QComboBox* FCmbItem = nullptr;
    QComboBox* FCbbGoodsType = nullptr;
    QPushButton* FBtnPrivateTalk = nullptr;
    TSendKeys* FSendKeys = nullptr;
    QWidget* FPanelSV = nullptr;
};
