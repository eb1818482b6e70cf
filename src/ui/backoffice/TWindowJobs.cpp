/*
 * Counts a window's running worker jobs so the busy cursor shows while any of them runs. It also
 * holds a flag so only one write can be in progress at a time.
 */
#include "ui/backoffice/TWindowJobs.h"

#include "ui/common/TMessageBoxService.h"

#include <QWidget>

bool TWindowJobs::Write(std::function<QString(QSqlDatabase)> Job, std::function<void(bool Ok)> Done)
{
    if (FWriting)
        return false;
    FWriting = true;
    Busy(true);
    FSession.Worker().Run(FWindow, std::move(Job),
                          [this, Done = std::move(Done)](const QString& Error) {
                              // The flag is cleared before Done runs, so Done may start another
                              // Write.
                              FWriting = false;
                              Busy(false);
                              if (!Error.isEmpty())
                                  MessageBoxes().Error(Error, FWindow);
                              if (Done)
                                  Done(Error.isEmpty());
                          });
    return true;
}

void TWindowJobs::Busy(bool On)
{
    // Nested jobs only change the counter: the cursor is set at the first job and removed when the
    // last one ends.
    FBusy += On ? 1 : -1;
    if (On && FBusy == 1)
        FWindow->setCursor(Qt::BusyCursor);
    else if (!On && FBusy == 0)
        FWindow->unsetCursor();
}
