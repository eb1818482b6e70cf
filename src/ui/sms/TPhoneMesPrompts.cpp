/*
 * Fills each unset prompt with the real modal Qt dialog and returns the set, so any prompt a
 * caller supplied is kept as given.
 */
#include "ui/sms/TPhoneMesPrompts.h"

#include "ui/sms/TfrmPhoneMesUserList.h"

#include <QFileDialog>
#include <QInputDialog>

TPhoneMesPrompts TPhoneMesPrompts::WithDefaults(TPhoneMesPrompts Given)
{
    if (!Given.AskText)
        Given.AskText = [](QWidget* Parent, const QString& Caption,
                           const QString& Prompt) -> std::optional<QString> {
            bool Ok = false;
            const QString Text =
                QInputDialog::getText(Parent, Caption, Prompt, QLineEdit::Normal, {}, &Ok);
            // Cancel is told by Ok, not by the text: an empty but confirmed entry comes back as an
            // empty string.
            if (!Ok)
                return std::nullopt;
            return Text;
        };
    if (!Given.AskImportFile)
        Given.AskImportFile = [](QWidget* Parent) {
            return QFileDialog::getOpenFileName(Parent, {}, {}, QStringLiteral("txt (*.txt)"));
        };
    if (!Given.RunChooser)
        Given.RunChooser = [](TfrmPhoneMesUserList& Chooser) {
            return Chooser.exec() == QDialog::Accepted;
        };
    return Given;
}
