/*
 * Owns one main window's phone-message windows through QPointers, which become null when a window
 * deletes itself on close. The send window is made on first need and reused while open; each reply
 * gets a fresh received window whose reply button feeds that shared send window. The destructor
 * hides whatever is still open and schedules its deletion.
 */
#include "ui/sms/TPhoneMesWindows.h"

#include "ui/sms/TfrmRecPhoneMes.h"
#include "ui/sms/TfrmSendPhoneMes.h"

#include <QWidget>

TPhoneMesWindows::TPhoneMesWindows(TVekAppClient& Client, TMessageBoxService& Boxes,
                                   TPhoneMesPrompts Prompts)
    : FClient(Client), FBoxes(Boxes), FPrompts(std::move(Prompts))
{}

TPhoneMesWindows::~TPhoneMesWindows()
{
    // They hold the client by reference, which goes with the main window; one may be running
    // a dialog, so they go once that has returned, and out of sight until then.
    QList<QWidget*> Open;
    Open << FSend.data();
    for (const QPointer<TfrmRecPhoneMes>& Reply : FReplies)
        Open << Reply.data();
    for (QWidget* Window : Open)
        if (Window) {
            Window->hide();
            Window->deleteLater();
        }
}

TfrmSendPhoneMes* TPhoneMesWindows::EnsureSendWindow()
{
    // A closed send window has deleted itself and left FSend null, so a new one is made; an open
    // one keeps its list and just gets the contact added.
    if (!FSend)
        FSend = new TfrmSendPhoneMes(FClient, FBoxes, FPrompts);
    FSend->showNormal();
    FSend->raise();
    FSend->activateWindow();
    return FSend;
}

TfrmSendPhoneMes* TPhoneMesWindows::OpenForContact(const QString& NickName, const QString& PhoneNum)
{
    TfrmSendPhoneMes* Send = EnsureSendWindow();
    Send->AddItem(NickName, PhoneNum);
    return Send;
}

TfrmSendPhoneMes* TPhoneMesWindows::OpenForGroup(const QList<TMeInfo>& Contacts)
{
    TfrmSendPhoneMes* Send = EnsureSendWindow();
    for (const TMeInfo& Contact : Contacts)
        Send->AddItem(Contact.NickName, Contact.PhoneNum);
    return Send;
}

TfrmRecPhoneMes* TPhoneMesWindows::ShowReply(const TPhoneMesItem& Reply,
                                             const QDateTime& ReceivedAt)
{
    // Drops pointers to reply windows already closed, so the list holds only live ones.
    FReplies.removeAll(nullptr);
    // Replying from a received window goes through OpenForContact, so it adds to the one send
    // window rather than making another.
    auto* Window = new TfrmRecPhoneMes([this](const QString& NickName, const QString& PhoneNum) {
        OpenForContact(NickName, PhoneNum);
    });
    Window->LoadPhoneMes(Reply, ReceivedAt);
    FReplies << Window;
    Window->show();
    Window->raise();
    return Window;
}

void TPhoneMesWindows::BalanceChanged()
{
    if (FSend)
        FSend->RefreshBalance();
}

QList<TfrmRecPhoneMes*> TPhoneMesWindows::ReplyWindows() const
{
    QList<TfrmRecPhoneMes*> Result;
    for (const QPointer<TfrmRecPhoneMes>& Reply : FReplies)
        if (Reply)
            Result << Reply.data();
    return Result;
}

TfrmSendPhoneMes* TPhoneMesWindows::SendWindow() const
{
    return FSend;
}
