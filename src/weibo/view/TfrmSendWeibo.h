#pragma once

#include "weibo/WeiboTexts.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct TMeInfo;
class TWeibo;

// "发送微博": writes a post by hand and sends it to the user's own account, the official one
// or both, the personal one first. The window stays open with its content after a failure so
// the user can try again.
class TfrmSendWeibo : public QDialog
{
    Q_OBJECT

public:
    // Me is read when sending, so an authorisation made meanwhile counts; SiteAddress is the
    // service's public web site.
    TfrmSendWeibo(TWeibo& Weibo, const TMeInfo& Me, QString SiteAddress, QWidget* Parent = nullptr);

    void Send();

    QComboBox* CmbItem() const { return FCmbItem; }
    QPlainTextEdit* MmContent() const { return FMmContent; }
    QLineEdit* EdtImage() const { return FEdtImage; }
    QCheckBox* CbToOfficial() const { return FCbToOfficial; }
    QCheckBox* CbToPerson() const { return FCbToPerson; }
    QPushButton* BtnSend() const { return FBtnSend; }

private:
    void BuildUi();
    void ChooseImage();
    // The posts of one press of the button, personal first; each step starts when the one
    // before has answered.
    struct TSending
    {
        QString Body;
        QString Topic;
        QString Picture;
        bool AnySent = false;
        bool LastSent = false;
    };
    void PostPersonal(bool Authorised);
    void PersonalAnswered(bool Sent);
    void PostOfficial();
    // Ends the sending; the window closes when the posts went through.
    void Finish(bool Close);
    // Wraps a step so it is dropped once the window is gone.
    std::function<void(bool)> Next(void (TfrmSendWeibo::*Step)(bool));

    TWeibo& FWeibo;
    const TMeInfo& FMe;
    QString FSiteAddress;
    TSending FSending;

    QComboBox* FCmbItem = nullptr;
    QPlainTextEdit* FMmContent = nullptr;
    QLineEdit* FEdtImage = nullptr;
    QCheckBox* FCbToOfficial = nullptr;
    QCheckBox* FCbToPerson = nullptr;
    QPushButton* FBtnSend = nullptr;
};
