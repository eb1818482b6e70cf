#pragma once

#include <QWebEnginePage>
#include <functional>

// The page of a WebHtmlView: asks the view before a top-level navigation and keeps script
// messages off the user's screen.
class WebHtmlPage : public QWebEnginePage
{
    Q_OBJECT

public:
    // True when the navigation may go on.
    using TNavigationCheck = std::function<bool(const QUrl& Url)>;

    WebHtmlPage(TNavigationCheck Check, QObject* Parent);

    void SetSilent(bool Silent) { FSilent = Silent; }
    bool Silent() const { return FSilent; }

protected:
    bool acceptNavigationRequest(const QUrl& Url, NavigationType Type, bool IsMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel Level, const QString& Message,
                                  int Line, const QString& Source) override;
    void javaScriptAlert(const QUrl& Origin, const QString& Message) override;

private:
    TNavigationCheck FCheck;
    bool FSilent = false;
};
