/*
 * Shows real modal message boxes that display text as plain text, and keeps the process-wide
 * service pointer. MessageBoxes returns the scoped replacement when one is set, otherwise a
 * built-in widget service.
 */
#include "ui/common/TWidgetMessageBoxService.h"

#include <QMessageBox>

namespace {

TMessageBoxService* CurrentService = nullptr;

QMessageBox::Icon IconOf(TMessageKind Kind)
{
    switch (Kind) {
    case TMessageKind::Error:
        return QMessageBox::Critical;
    case TMessageKind::Warning:
        return QMessageBox::Warning;
    case TMessageKind::Question:
        return QMessageBox::Question;
    case TMessageKind::Information:
        // Information, and any value not listed, falls through to the Information icon.
        break;
    }
    return QMessageBox::Information;
}

} // namespace

void TWidgetMessageBoxService::Show(TMessageKind Kind, const QString& Caption, const QString& Text,
                                    QWidget* Parent)
{
    QMessageBox Box(IconOf(Kind), Caption, Text, QMessageBox::Ok, Parent);
    // Texts carry room names and server replies: shown as text, never read as markup.
    Box.setTextFormat(Qt::PlainText);
    Box.exec();
}

bool TWidgetMessageBoxService::Question(TAnswerButtons Buttons, TMessageKind Icon,
                                        const QString& Caption, const QString& Text,
                                        QWidget* Parent)
{
    const bool yesNo = Buttons == TAnswerButtons::YesNo;
    const QMessageBox::StandardButton accept = yesNo ? QMessageBox::Yes : QMessageBox::Ok;
    QMessageBox Box(IconOf(Icon), Caption, Text,
                    accept | (yesNo ? QMessageBox::No : QMessageBox::Cancel), Parent);
    Box.setTextFormat(Qt::PlainText);
    // Any result other than the accept button, including a dismissed box, gives false.
    return Box.exec() == accept;
}

TMessageBoxService& MessageBoxes()
{
    static TWidgetMessageBoxService Default;
    return CurrentService ? *CurrentService : Default;
}

TScopedMessageBoxService::TScopedMessageBoxService(TMessageBoxService& Service)
    : FPrevious(CurrentService)
{
    CurrentService = &Service;
}

TScopedMessageBoxService::~TScopedMessageBoxService()
{
    // Restoring the pointer that was found, not null, lets scopes nest as long as they end in
    // reverse order.
    CurrentService = FPrevious;
}
