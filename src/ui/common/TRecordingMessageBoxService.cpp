#include "ui/common/TRecordingMessageBoxService.h"

#include <QStringList>

void TRecordingMessageBoxService::Show(TMessageKind Kind, const QString& Caption,
                                       const QString& Text, QWidget*)
{
    Record(Kind, Caption, Text);
}

bool TRecordingMessageBoxService::Ask(const QString& Caption, const QString& Text, QWidget*)
{
    Record(TMessageKind::Question, Caption, Text);
    return Answers.isEmpty() ? true : Answers.takeFirst();
}

QStringList TRecordingMessageBoxService::Texts() const
{
    QStringList Result;
    for (const TEntry& Entry : FEntries)
        Result << Entry.Text;
    return Result;
}

void TRecordingMessageBoxService::Record(TMessageKind Kind, const QString& Caption,
                                         const QString& Text)
{
    FEntries.append({Kind, Caption, Text});
    if (OnShown)
        OnShown(FEntries.last());
}
