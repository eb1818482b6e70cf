#pragma once

#include "support/Wait.h"
#include "ui/common/TRegionPicker.h"
#include "ui/common/TScreenCapture.h"

#include <QTest>

namespace quillon::test {

// Waits for a capture's frozen screens and drags Band on the first of them; Enter takes it.
inline bool TakeBand(TScreenCapture& Capture, const QRect& Band)
{
    if (!QTest::qWaitFor([&] { return !Capture.Pickers().isEmpty(); }, WaitMs))
        return false;
    TRegionPicker* Picker = Capture.Pickers().first();
    QTest::mousePress(Picker, Qt::LeftButton, {}, Band.topLeft());
    QTest::mouseMove(Picker, Band.bottomRight());
    QTest::mouseRelease(Picker, Qt::LeftButton, {}, Band.bottomRight());
    QTest::keyClick(Picker, Qt::Key_Return);
    return QTest::qWaitFor([&] { return !Capture.Busy(); }, WaitMs);
}

} // namespace quillon::test
