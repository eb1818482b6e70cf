#pragma once

#include "ui/common/TMessageBoxService.h"

#include <QList>
#include <functional>

// A message-box service that shows nothing: it records every box and answers questions from a
// queue (OK once the queue is empty). Meant for tests of windows that would otherwise block in
// a modal box.
class TRecordingMessageBoxService : public TMessageBoxService
{
public:
    struct TEntry
    {
        TMessageKind Kind; // the icon
        QString Caption;
        QString Text;
        TAnswerButtons Buttons = TAnswerButtons::OkCancel; // of a question; OK alone otherwise
    };

    void Show(TMessageKind Kind, const QString& Caption, const QString& Text,
              QWidget* Parent) override;
    bool Question(TAnswerButtons Buttons, TMessageKind Icon, const QString& Caption,
                  const QString& Text, QWidget* Parent) override;

    const QList<TEntry>& Entries() const { return FEntries; }
    QStringList Texts() const;
    bool Contains(const QString& Text) const { return Texts().contains(Text); }
    void Clear() { FEntries.clear(); }

    QList<bool> Answers;
    // Runs after a box is recorded, as if the user were looking at it.
    std::function<void(const TEntry&)> OnShown;

private:
    void Record(TEntry Entry);

    QList<TEntry> FEntries;
};
