#pragma once

#include <QString>

class HtmlView;

// Appends Html to the view (blank text does nothing), styles the body flat, hides the scroll
// bar unless KeepScrollBar, gives a "webzhilin" view its bottom margin and white background,
// and scrolls to the end when asked.
void WriteHtmlToWeb(HtmlView& View, const QString& Html, bool ScrollToEnd, bool KeepScrollBar);

// Kinds of notice page.
enum TNoticeKind
{
    NK_System = 0,
    NK_Dept = 1,
    NK_Room = 2
};

// Saves Html as the user's notice page of the kind, replacing it, and shows that page in the
// view. Returns false when the page could not be written (the view is left as it was).
bool ShowHtmlFile(HtmlView& View, int Kind, const QString& Html, const QString& UserID);
