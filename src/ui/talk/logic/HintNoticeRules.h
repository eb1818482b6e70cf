#pragma once

#include <QRect>
#include <QString>
#include <optional>

// Where a reminder goes when another one is still sliding in. Newer reminders cover older ones,
// but a burst (a server restart announces every contact at once) must not open a window per
// line: what arrives while one is sliding in joins it when it has the same title. A line goes
// only under its own title: a contact going off line is never shown under "上线提醒".
enum class THintPlacement
{
    NewWindow,
    JoinSliding
};
THintPlacement PlanHint(const std::optional<QString>& SlidingTitle, const QString& NewTitle);

// The slide: a reminder starts just below the work area's bottom edge, 2 pixels from its
// right edge, and climbs Step pixels a tick until it stands on the bottom edge.
QRect HintStartGeometry(const QRect& WorkArea, int Width, int Height);
// The top after one tick, or nothing when the reminder is in place (the slide ends).
std::optional<int> NextHintTop(int Top, const QRect& WorkArea, int Height, int Step = 5);
