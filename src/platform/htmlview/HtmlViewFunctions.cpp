/*
 * Puts HTML into a view in two ways. It appends chat HTML with flat body styling, or it saves a
 * notice page to disk and then navigates the view to the saved file. Both work only through the
 * HtmlView interface, so the same calls drive any view.
 */
#include "platform/htmlview/HtmlViewFunctions.h"

#include "core/DebugOutput.h"
#include "core/TPathInfo.h"
#include "platform/htmlview/HtmlView.h"

#include <QSaveFile>

void WriteHtmlToWeb(HtmlView& View, const QString& Html, bool ScrollToEnd, bool KeepScrollBar)
{
    // Whitespace-only text returns before any styling, so the body keeps its current scroll bar
    // and margins.
    if (Html.trimmed().isEmpty())
        return;
    View.WriteHtml(Html);
    if (!KeepScrollBar)
        View.SetScrollBar(false);
    View.SetBodyBorder(QStringLiteral("none"));
    View.SetBodyMargin(QStringLiteral("0px"));
    if (View.Hint() == QLatin1String("webzhilin")) {
        View.SetBodyMarginBottom(QStringLiteral("8px"));
        View.SetBodyBgColor(QStringLiteral("#FFFFFF"));
    }
    if (ScrollToEnd)
        View.ScrollToEnd();
}

namespace {

// An unknown kind yields an empty path, which ShowHtmlFile turns into a false return.
QString NoticeFile(int Kind, const QString& UserID)
{
    switch (Kind) {
    case NK_System:
        return PathInfo().GetSysNoticeFile(UserID);
    case NK_Dept:
        return PathInfo().GetDeptNoticeFile(UserID);
    case NK_Room:
        return PathInfo().GetRoomNoticeFile(UserID);
    default:
        return {};
    }
}

} // namespace

bool ShowHtmlFile(HtmlView& View, int Kind, const QString& Html, const QString& UserID)
{
    QString Path;
    // A throwing path lookup is logged and reported as false, and the view is left untouched.
    try {
        Path = NoticeFile(Kind, UserID);
    } catch (const std::exception& E) {
        LogWarning(lcUi(),
                   QStringLiteral("notice page folder: %1").arg(QString::fromUtf8(E.what())));
        return false;
    }
    if (Path.isEmpty())
        return false;
    // A byte-order mark names the encoding for any engine, so Chinese text never depends on
    // the locale the page is read under.
    QSaveFile File(Path);
    if (!File.open(QIODevice::WriteOnly)) {
        LogWarning(lcUi(), QStringLiteral("cannot write notice page %1").arg(Path));
        return false;
    }
    File.write("\xEF\xBB\xBF");
    File.write(Html.toUtf8());
    if (!File.commit()) {
        LogWarning(lcUi(), QStringLiteral("cannot write notice page %1").arg(Path));
        return false;
    }
    // The view navigates only after a successful commit, so it never shows a half-written page.
    View.Navigate(Path);
    return true;
}
