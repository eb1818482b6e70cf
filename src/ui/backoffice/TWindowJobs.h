#pragma once

#include "ui/backoffice/TBackOfficeSession.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

class QWidget;

// A back-office window's side of the worker: the busy cursor while any of its jobs runs, a
// load overtaken by a newer one dropped, one change at a time, and a change's error shown on
// the window in Chinese with its reason. Results come back only while the window lives.
class TWindowJobs
{
public:
    TWindowJobs(TBackOfficeSession& Session, QWidget* Window) : FSession(Session), FWindow(Window)
    {}

    bool IsBusy() const { return FBusy > 0; }
    bool IsWriting() const { return FWriting; }

    // Job(QSqlDatabase) on the worker; Done(result) on the window unless a later Load began.
    template <class TJob, class TDone> void Load(TJob Job, TDone Done)
    {
        const quint64 Ticket = ++FLoadTicket;
        Busy(true);
        FSession.Worker().Run(FWindow, std::move(Job),
                              [this, Ticket, Done = std::move(Done)](auto Result) mutable {
                                  Busy(false);
                                  if (Ticket == FLoadTicket)
                                      Done(std::move(Result));
                              });
    }

    // Job(QSqlDatabase) on the worker; Done(result) on the window whatever it loads meanwhile:
    // for what a window reads once (lookups, a record) beside its list. Jobs run in the order
    // given, so a read asked for before a Load is shown before it.
    template <class TJob, class TDone> void Read(TJob Job, TDone Done)
    {
        Busy(true);
        FSession.Worker().Run(FWindow, std::move(Job),
                              [this, Done = std::move(Done)](auto Result) mutable {
                                  Busy(false);
                                  Done(std::move(Result));
                              });
    }

    // Job(QSqlDatabase) returns the error, if any, which is shown before Done(Ok). Ignored
    // while another change is on its way, so a second click cannot write twice.
    bool Write(std::function<QString(QSqlDatabase)> Job, std::function<void(bool Ok)> Done);

private:
    void Busy(bool On);

    TBackOfficeSession& FSession;
    QWidget* FWindow;
    quint64 FLoadTicket = 0;
    int FBusy = 0;
    bool FWriting = false;
};
