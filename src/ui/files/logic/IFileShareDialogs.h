#pragma once

#include "core/TFileItem.h"

#include <QString>
#include <functional>
#include <optional>

// What the upload and edit dialogs return.
struct TFileEntryInput
{
    QString FileName; // the local path when uploading, the new name when editing
    QString Pwd;
    QString Mark;
};

// The questions and boxes of the shared-files window, behind an interface so that its logic
// runs without a display. Every box is captioned "提示". A dialog given a Check calls it when
// the user confirms and stays open while it returns false (the check has then said why).
class IFileShareDialogs
{
public:
    virtual ~IFileShareDialogs() = default;

    virtual void ShowInformation(const QString& Text) = 0;
    virtual void ShowError(const QString& Text) = 0;
    // OK / Cancel; true for OK.
    virtual bool AskQuestion(const QString& Text) = 0;

    // The password prompt; nothing when cancelled.
    virtual std::optional<QString> AskPassword(const std::function<bool(const QString&)>& Check) = 0;
    // The save dialog, suggesting FileName with DefaultSuffix (no dot); the chosen path, or
    // nothing when cancelled.
    virtual std::optional<QString> AskSavePath(const QString& FileName,
                                               const QString& DefaultSuffix) = 0;
    // The upload dialog.
    virtual std::optional<TFileEntryInput>
    AskNewFile(const std::function<bool(const TFileEntryInput&)>& Check) = 0;
    // The same dialog in edit mode, filled from Item.
    virtual std::optional<TFileEntryInput>
    AskEditFile(const TFileItem& Item, const std::function<bool(const TFileEntryInput&)>& Check) = 0;
};
