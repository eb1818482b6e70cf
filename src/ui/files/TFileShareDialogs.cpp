/*
 * Implements the shared-files window's questions over Owner. Messages and yes/no questions go
 * through MessageBoxes() with the Hint caption. Each prompt is created on the heap, run with
 * exec() and watched by a QPointer, because the owner can be destroyed while the prompt runs. An
 * answer is read only when the prompt was accepted and still exists. The prompt is then deleted,
 * and an empty optional means cancelled.
 */
#include "ui/files/TFileShareDialogs.h"

#include "ui/common/TMessageBoxService.h"
#include "ui/files/TfrmAddFile.h"
#include "ui/files/TfrmInputPwd.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>

void TFileShareDialogs::ShowInformation(const QString& Text)
{
    MessageBoxes().Information(Text, FOwner, MsgCaption::Hint);
}

void TFileShareDialogs::ShowError(const QString& Text)
{
    MessageBoxes().Error(Text, FOwner, MsgCaption::Hint);
}

bool TFileShareDialogs::AskQuestion(const QString& Text)
{
    return MessageBoxes().Ask(MsgCaption::Hint, Text, FOwner);
}

std::optional<QString>
TFileShareDialogs::AskPassword(const std::function<bool(const QString&)>& Check)
{
    // The window may close while the prompt is open; the prompt then goes with it.
    QPointer<TfrmInputPwd> prompt = new TfrmInputPwd(Check, FOwner);
    // The QPointer test comes after exec() returns: a prompt destroyed with its owner reads as
    // null, and its text is never touched.
    const bool ok = prompt->exec() == QDialog::Accepted && prompt;
    std::optional<QString> typed;
    if (ok)
        typed = prompt->Text();
    // Deleting here frees the prompt at once instead of leaving it parented to the owner. Deleting
    // a null QPointer does nothing.
    delete prompt;
    return typed;
}

std::optional<QString> TFileShareDialogs::AskSavePath(const QString& FileName,
                                                      const QString& DefaultSuffix)
{
    QPointer<QFileDialog> dialog = new QFileDialog(FOwner);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(DefaultSuffix);
    // The dialog opens in the home directory with FileName filled in. Qt adds DefaultSuffix when
    // the chosen name has no suffix of its own.
    dialog->setDirectory(QDir::homePath());
    dialog->selectFile(FileName);
    // An accepted dialog with no selected file is treated like a cancel.
    const bool ok = dialog->exec() == QDialog::Accepted && dialog &&
                    !dialog->selectedFiles().isEmpty();
    std::optional<QString> path;
    if (ok)
        path = dialog->selectedFiles().first();
    delete dialog;
    return path;
}

namespace {

// The upload dialog, in edit mode when Item is given.
std::optional<TFileEntryInput> RunAddFile(const std::function<bool(const TFileEntryInput&)>& Check,
                                          const TFileItem* Item, QWidget* Owner)
{
    // Shared by the new-file and edit-file prompts; only the edit mode set before exec() differs.
    QPointer<TfrmAddFile> dialog = new TfrmAddFile(Check, Owner);
    if (Item)
        dialog->SetEditItem(*Item);
    const bool ok = dialog->exec() == QDialog::Accepted && dialog;
    std::optional<TFileEntryInput> input;
    if (ok)
        input = dialog->Input();
    delete dialog;
    return input;
}

} // namespace

std::optional<TFileEntryInput>
TFileShareDialogs::AskNewFile(const std::function<bool(const TFileEntryInput&)>& Check)
{
    // A null Item keeps the dialog in upload mode.
    return RunAddFile(Check, nullptr, FOwner);
}

std::optional<TFileEntryInput>
TFileShareDialogs::AskEditFile(const TFileItem& Item,
                               const std::function<bool(const TFileEntryInput&)>& Check)
{
    return RunAddFile(Check, &Item, FOwner);
}
