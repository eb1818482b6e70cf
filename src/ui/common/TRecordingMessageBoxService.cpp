/*
 * Stores each box in order instead of showing it. Each question takes the next queued answer, so
 * Answers {false, true} answers Cancel, then OK, then OK for every question after that.
 */
#include "ui/common/TRecordingMessageBoxService.h"

#include <QStringList>

void TRecordingMessageBoxService::Show(TMessageKind Kind, const QString& Caption,
                                       const QString& Text, QWidget*)
{
    Record({Kind, Caption, Text});
}

bool TRecordingMessageBoxService::Question(TAnswerButtons Buttons, TMessageKind Icon,
                                           const QString& Caption, const QString& Text, QWidget*)
{
    Record({Icon, Caption, Text, Buttons});
    return Answers.isEmpty() ? true : Answers.takeFirst();
}

QStringList TRecordingMessageBoxService::Texts() const
{
    QStringList Result;
    for (const TEntry& Entry : FEntries)
        Result << Entry.Text;
    return Result;
}

void TRecordingMessageBoxService::Record(TEntry Entry)
{
    FEntries.append(std::move(Entry));
    // The hook runs before Question takes its answer, so it may inspect Entries or even queue the
    // answer to the very question being recorded.
    if (OnShown)
        OnShown(FEntries.last());
}
