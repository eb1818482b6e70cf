/*
 * When "--login" is among the arguments, this waits from the event loop for a visible login form
 * and clicks its login button, checking again every 100 ms.
 */
#include "StartupLogin.h"

#include "ui/main/TfrmLogin.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace {

void PressLoginWhenShown(int TriesLeft)
{
    for (QWidget* Window : QApplication::topLevelWidgets()) {
        auto* Form = qobject_cast<TfrmLogin*>(Window);
        if (Form && Form->isVisible()) {
            Form->BtnLogin()->click();
            return;
        }
    }
    // It gives up after 100 retries, about ten seconds of polling.
    if (TriesLeft > 0)
        QTimer::singleShot(100, qApp, [TriesLeft] { PressLoginWhenShown(TriesLeft - 1); });
}

} // namespace

void LogInOnStartWhenAsked(const QStringList& Arguments)
{
    if (Arguments.contains(QStringLiteral("--login")))
        QTimer::singleShot(0, qApp, [] { PressLoginWhenShown(100); });
}
