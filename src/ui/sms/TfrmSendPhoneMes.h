#pragma once

#include "ui/sms/TPhoneMesPrompts.h"
#include "ui/sms/logic/TPhoneRecipients.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class TMessageBoxService;
class TVekAppClient;

// "发送短信": recipients by number, by ID, from the contact chooser or an imported list, a text
// that fits beside the sender's signature, and the balance checked before anything goes.
// A top-level window that frees itself when closed.
class TfrmSendPhoneMes : public QWidget
{
    Q_OBJECT

public:
    TfrmSendPhoneMes(TVekAppClient& Client, TMessageBoxService& Boxes, TPhoneMesPrompts Prompts,
                     QWidget* Parent = nullptr);

    bool AddItem(const QString& NickName, const QString& PhoneNum);
    QString ToPhoneList() const { return FRecipients.ToPhoneList(); }
    const TPhoneRecipients& Recipients() const { return FRecipients; }
    int ContentLimit() const { return FLimit; }
    QString SendDate() const { return FSendDate; }
    // Shows the balance the client holds now.
    void RefreshBalance();

    QGroupBox* GbReceivers = nullptr;
    QTreeWidget* LvReceivers = nullptr;
    QPushButton* BtnInputPhone = nullptr;
    QPushButton* BtnInputID = nullptr;
    QPushButton* BtnSelectUser = nullptr;
    QPushButton* BtnImport = nullptr;
    QPushButton* BtnDelete = nullptr;
    QPushButton* BtnClear = nullptr;
    QPlainTextEdit* MmoContent = nullptr;
    QLabel* LbSMSCount = nullptr;
    QLabel* LbHint1 = nullptr;
    QLabel* LbHint = nullptr;
    QPushButton* BtnSend = nullptr;
    QPushButton* BtnCancel = nullptr;

private:
    void BuildWindow();
    void RenderList();
    void OnContentChanged();
    void InputPhone();
    void InputID();
    void SelectUsers();
    void Import();
    void DeleteSelected();
    void Send();

    TVekAppClient& FClient;
    TMessageBoxService& FBoxes;
    TPhoneMesPrompts FPrompts;
    TPhoneRecipients FRecipients;
    int FLimit = 0;
    QString FSendDate;
};
