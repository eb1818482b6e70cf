/*
 * Presents the shared-files window's messages and prompts as real dialogs parented to Owner. Only
 * the owner pointer is held, and each call builds and disposes of its own dialog.
 */
#pragma once

#include "ui/files/logic/IFileShareDialogs.h"

#include <QPointer>
#include <QWidget>

// The shared-files window's questions as real dialogs over Owner; boxes go through the
// program's message-box service.
class TFileShareDialogs : public IFileShareDialogs
{
public:
    // Owner becomes the parent of every dialog this object opens.
    explicit TFileShareDialogs(QWidget* Owner) : FOwner(Owner) {}

    void ShowInformation(const QString& Text) override;
    void ShowError(const QString& Text) override;
    bool AskQuestion(const QString& Text) override;
    std::optional<QString> AskPassword(const std::function<bool(const QString&)>& Check) override;
    std::optional<QString> AskSavePath(const QString& FileName,
                                       const QString& DefaultSuffix) override;
    std::optional<TFileEntryInput>
    AskNewFile(const std::function<bool(const TFileEntryInput&)>& Check) override;
    std::optional<TFileEntryInput>
    AskEditFile(const TFileItem& Item,
                const std::function<bool(const TFileEntryInput&)>& Check) override;

private:
    // A QPointer turns null if the owner widget is destroyed, so later dialogs are then created
    // without a parent.
    QPointer<QWidget> FOwner;
};
