#pragma once

#include "core/TImageItem.h"
#include "core/TMeInfo.h"
#include "core/TMessageItem.h"

#include <QList>
#include <QWidget>

class ITalkHost;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QToolButton;
class RichHtmlView;
class TCardView;
class TSendKeys;
class TVekAppClient;

// A one-to-one talk with one contact: a top-level window of its own. The host keeps one per
// contact and routes every talk message, sent or received, to it; the window shows its own
// messages only when the server echoes them.
class TfrmTalk : public QWidget
{
    Q_OBJECT

public:
    TfrmTalk(TVekAppClient& Client, ITalkHost& Host, QWidget* Parent = nullptr);
    ~TfrmTalk() override;

    QString ToUserID() const { return FToUserID; }
    // Shows the contact's name, caption and head picture.
    void SetToUserID(const QString& UserID);
    // The contact's record, looked up afresh each time since the directory may be rebuilt; a
    // user outside the directory (a room member) has a stand-in with just the ID, taken as on
    // line so the server decides.
    TMeInfo ToUserInfo() const;

    void AddMessage(const TMessageItem& Item);
    void LoadCustomImage(const QString& vMd5FileName);
    void UpdateUserHead();
    void InsertImage(const TImageItem& ImageItem);

    void SendMessage();
    void ClearScreen();
    void ChoosePicture();

    // Parts a test needs to reach.
    RichHtmlView* WebIMmes() const { return FWebIMmes; }
    QPlainTextEdit* MmoMes() const { return FMmoMes; }
    TCardView* WebZhuanJia() const { return FWebZhuanJia; }
    QGroupBox* CardGroup() const { return FGbZhuanJia; }
    QLabel* ImgHead() const { return FImgHead; }
    QLabel* LbUserInfo() const { return FLbUserInfo; }
    QLabel* LbDesc() const { return FLbDesc; }
    QLabel* LbDesc2() const { return FLbDesc2; }
    QLabel* LbMy() const { return FLbMy; }
    QPushButton* BtnSharedFiles() const { return FBtnShare; }
    TSendKeys* SendKeys() const { return FSendKeys; }
    int ImageCount() const { return FImageList.size(); }
    QString HeadFile() const { return FHeadFile; }

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildUi();
    QWidget* BuildTopBand();
    QWidget* BuildBottomBand();
    void ApplyContact();
    void ChooseFont();
    void ShowFacePicker();
    void OpenExpertPage();

    TVekAppClient& FClient;
    ITalkHost& FHost;
    QString FToUserID;
    QList<TImageItem> FImageList;
    bool FContactShown = false;
    QString FHeadFile;

    QGroupBox* FGbZhuanJia = nullptr;
    TCardView* FWebZhuanJia = nullptr;
    QLabel* FImgHead = nullptr;
    QLabel* FLbUserInfo = nullptr;
    QLabel* FLbDesc = nullptr;
    QLabel* FLbDesc2 = nullptr;
    QPushButton* FBtnShare = nullptr;
    QSplitter* FSplitter = nullptr;
    RichHtmlView* FWebIMmes = nullptr;
    QPlainTextEdit* FMmoMes = nullptr;
    QToolButton* FBtnFont = nullptr;
    QToolButton* FBtnFace = nullptr;
    QLabel* FLbMy = nullptr;
    TSendKeys* FSendKeys = nullptr;
};
