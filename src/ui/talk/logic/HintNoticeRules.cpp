#include "ui/talk/logic/HintNoticeRules.h"

THintPlacement PlanHint(const std::optional<QString>& SlidingTitle, const QString& NewTitle)
{
    if (!SlidingTitle)
        return THintPlacement::NewWindow;
    return *SlidingTitle == NewTitle ? THintPlacement::JoinSliding : THintPlacement::NewWindow;
}

QRect HintStartGeometry(const QRect& WorkArea, int Width, int Height)
{
    // The work area of a second screen does not start at 0: positions are taken from its edges.
    return {WorkArea.x() + WorkArea.width() - Width - 2, WorkArea.y() + WorkArea.height(), Width,
            Height};
}

std::optional<int> NextHintTop(int Top, const QRect& WorkArea, int Height, int Step)
{
    const int Resting = WorkArea.y() + WorkArea.height() - Height;
    if (Top <= Resting)
        return std::nullopt;
    return Top - Step;
}
