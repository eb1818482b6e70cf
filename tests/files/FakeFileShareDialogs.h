#pragma once

#include "ui/files/logic/IFileShareDialogs.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

// Answers the shared-files window's questions from queues, as a user would, and records every
// box. An empty queue answers as a cancel would. A dialog with a Check is given each queued
// answer in turn until the check accepts one; an answer it refuses is used up.
class FakeFileShareDialogs : public IFileShareDialogs
{
public:
    void ShowInformation(const QString& Text) override { Boxes << QStringLiteral("i:") + Text; }
    void ShowError(const QString& Text) override { Boxes << QStringLiteral("e:") + Text; }
    bool AskQuestion(const QString& Text) override
    {
        Questions << Text;
        return !Answers.isEmpty() && Answers.takeFirst();
    }

    std::optional<QString> AskPassword(const std::function<bool(const QString&)>& Check) override
    {
        ++PasswordPrompts;
        return Take(Passwords, Check);
    }
    std::optional<QString> AskSavePath(const QString& FileName,
                                       const QString& DefaultSuffix) override
    {
        SaveSuggestions << FileName + QLatin1Char('|') + DefaultSuffix;
        return SavePaths.isEmpty() ? std::nullopt : SavePaths.takeFirst();
    }
    std::optional<TFileEntryInput>
    AskNewFile(const std::function<bool(const TFileEntryInput&)>& Check) override
    {
        return Take(NewFiles, Check);
    }
    std::optional<TFileEntryInput>
    AskEditFile(const TFileItem& Item,
                const std::function<bool(const TFileEntryInput&)>& Check) override
    {
        EditedItems << Item;
        // What happens while the modal dialog is open: replies arrive, rows move.
        if (WhileEditing)
            std::exchange(WhileEditing, {})();
        return Take(Edits, Check);
    }

    QStringList Boxes; // "i:" information, "e:" error, then the text
    QStringList Questions;
    QList<bool> Answers;
    QList<std::optional<QString>> Passwords;
    int PasswordPrompts = 0;
    QList<std::optional<QString>> SavePaths;
    QStringList SaveSuggestions;
    QList<std::optional<TFileEntryInput>> NewFiles;
    QList<std::optional<TFileEntryInput>> Edits;
    QList<TFileItem> EditedItems;
    std::function<void()> WhileEditing;

private:
    template <typename T, typename TCheck>
    static std::optional<T> Take(QList<std::optional<T>>& Queue, const TCheck& Check)
    {
        while (!Queue.isEmpty()) {
            std::optional<T> answer = Queue.takeFirst();
            if (!answer || Check(*answer))
                return answer;
        }
        return std::nullopt;
    }
};
