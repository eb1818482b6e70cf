#include "platform/htmlview/web/WebHtmlPage.h"

#include "core/DebugOutput.h"

WebHtmlPage::WebHtmlPage(TNavigationCheck Check, QObject* Parent)
    : QWebEnginePage(Parent), FCheck(std::move(Check))
{}

bool WebHtmlPage::acceptNavigationRequest(const QUrl& Url, NavigationType Type, bool IsMainFrame)
{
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

void WebHtmlPage::javaScriptAlert(const QUrl& Origin, const QString& Message)
{
    if (FSilent)
        return;
    QWebEnginePage::javaScriptAlert(Origin, Message);
}
