#pragma once

// Every timer interval of the windows, in milliseconds, in one place so that tests can shorten
// them. Windows read the values when they start a timer.
struct TTimerIntervals
{
    int LoginTick = 1000;   // login form time-out counter
    int TryConnect = 15000; // re-login attempts after a lost link
    int ShowTime = 1000;    // timed tips clock
    int MembershipReminder = 3600000;
    int FileShareRefresh = 300;
    int FileShareWait = 1000;
    int HintNoticeClose = 3000; // presence reminders close themselves
    int NoticeClose = 20000;    // other pop-up reminders
    int HintSlide = 30;         // a reminder climbs one step per tick
};

// The process-wide values; tests assign to it before creating windows.
TTimerIntervals& TimerIntervals();
