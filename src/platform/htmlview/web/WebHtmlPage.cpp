/*
 * Filters what a web view's page may load: addresses outside http, https and a few frame-local
 * schemes are refused and logged, top-level navigations also pass the view's check, and script
 * errors go to the log unless silent.
 */
#include "platform/htmlview/web/WebHtmlPage.h"

#include "core/DebugOutput.h"

#include <QWebEngineSettings>

WebHtmlPage::WebHtmlPage(TNavigationCheck Check, QObject* Parent)
    : QWebEnginePage(Parent), FCheck(std::move(Check))
{
    // The engine itself refuses addresses of schemes it does not know, rather than passing them to
    // the desktop.
    settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

bool WebHtmlPage::IsWebAddress(const QUrl& Url, bool IsMainFrame)
{
    const QString Scheme = Url.scheme().toLower();
    if (Scheme == u"http" || Scheme == u"https")
        return true;
    if (Scheme == u"about")
        return Url.path() == u"blank" || (!IsMainFrame && Url.path() == u"srcdoc");
    // Frames of a web page may be built from its own data; they stay inside that page.
    return !IsMainFrame && (Scheme == u"data" || Scheme == u"blob");
}

bool WebHtmlPage::acceptNavigationRequest(const QUrl& Url, NavigationType Type, bool IsMainFrame)
{
    if (!IsWebAddress(Url, IsMainFrame)) {
        // The query and user info are cut from the logged address, so passwords or tokens in it
        // stay out of the log.
        DebugOutput(QStringLiteral("web view: refused %1")
                        .arg(Url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
        return false;
    }
    if (IsMainFrame && FCheck && !FCheck(Url))
        return false;
    return QWebEnginePage::acceptNavigationRequest(Url, Type, IsMainFrame);
}

void WebHtmlPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel Level,
                                           const QString& Message, int Line, const QString& Source)
{
    if (FSilent || Level != ErrorMessageLevel)
        return;
    LogInfo(lcUi(), QStringLiteral("script error %1:%2: %3").arg(Source).arg(Line).arg(Message));
}
