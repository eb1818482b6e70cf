#pragma once

#include <QWebEnginePage>
#include <functional>

// The page of a WebHtmlView: only web addresses reach it, it asks the view before a top-level
// navigation and keeps script errors off the user's screen when silent.
class WebHtmlPage : public QWebEnginePage
{
    Q_OBJECT

public:
    // True when the navigation may go on.
    using TNavigationCheck = std::function<bool(const QUrl& Url)>;

    WebHtmlPage(TNavigationCheck Check, QObject* Parent);

    // Silent: script errors are not reported; the page's own dialogs (alert) still show.
    void SetSilent(bool Silent) { FSilent = Silent; }
    bool Silent() const { return FSilent; }

    // http and https pages, and about:blank, which empties a view. A page of an outside portal
    // must not be able to show a local file in the tab or hand a custom address to the desktop.
    static bool IsWebAddress(const QUrl& Url, bool IsMainFrame);

protected:
    bool acceptNavigationRequest(const QUrl& Url, NavigationType Type, bool IsMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel Level, const QString& Message,
                                  int Line, const QString& Source) override;

private:
    TNavigationCheck FCheck;
    bool FSilent = false;
};
