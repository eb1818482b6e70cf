#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;
class TfrmPhoneMesUserList;

// The questions the send window asks the user, each a modal dialog by default; a test puts
// answers in their place.
struct TPhoneMesPrompts
{
    // An input box: nothing when cancelled.
    std::function<std::optional<QString>(QWidget* Parent, const QString& Caption,
                                         const QString& Prompt)>
        AskText;
    // The text file of numbers to import: empty when cancelled.
    std::function<QString(QWidget* Parent)> AskImportFile;
    // Runs the contact chooser; true when it was confirmed.
    std::function<bool(TfrmPhoneMesUserList& Chooser)> RunChooser;

    // The real dialogs for whatever is unset.
    static TPhoneMesPrompts WithDefaults(TPhoneMesPrompts Given);
};
