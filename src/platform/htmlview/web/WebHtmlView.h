#pragma once

#include "platform/htmlview/HtmlView.h"

#include <QStringList>
#include <QWebEngineView>
#include <memory>

class WebHtmlPage;

// The view of real web pages: service pages, portals, registration, the calculator and the
// expert cards. It never receives chat content; chat areas use RichHtmlView. It goes only to
// web addresses (http, https) and about:blank, whoever asks: a local path or a page's link to
// a local file or to another program's scheme is refused. A file a page hands over is saved
// where the user says (WebDownloads).
//
// The engine works asynchronously: writes, styling and element changes made while a page is
// loading wait until it has loaded, and DocumentHtml gives the document as last read back.
class WebHtmlView : public QWebEngineView, public HtmlView
{
    Q_OBJECT

public:
    explicit WebHtmlView(QWidget* Parent = nullptr);

    QWidget* Widget() override { return this; }

    void Navigate(const QString& Url) override;
    QString Url() const override { return url().toString(); }
    void WriteHtml(const QString& Html) override;
    void Clear() override;
    QString DocumentHtml() const override { return *FHtml; }

    void SetScrollBar(bool Visible) override;
    void SetBodyBorder(const QString& Value) override;
    void SetBodyMargin(const QString& Value) override;
    void SetBodyMarginBottom(const QString& Value) override;
    void SetBodyBgColor(const QString& Value) override;

    void SetElementSrc(const QString& ID, const QString& Src) override;
    void SetElementWidth(const QString& ID, const QString& Value) override;
    void SetElementHeight(const QString& ID, const QString& Value) override;
    void SetElementValue(const QString& ID, const QString& Value) override;
    void RequestActiveElementHref(std::function<void(const QString&)> Done) override;

    void ScrollToEnd() override;

    void SetSilent(bool Silent) override;
    bool Silent() const override;

    void GoBack() override { back(); }
    void GoForward() override { forward(); }
    void Refresh() override { reload(); }
    void Stop() override { stop(); }
    bool CanGoBack() const override;
    bool CanGoForward() const override;

    // Runs a script in the page once it has loaded; Done gets its result.
    void RunScript(const QString& Script, std::function<void(const QVariant&)> Done = {});

private:
    void OnLoadStarted();
    void OnLoadFinished(bool Ok);
    void SetBodyStyle(const QString& Property, const QString& Value);
    void SetElementProperty(const QString& ID, const QString& Property, const QString& Value);
    void ReadBackHtml();

    WebHtmlPage* FPage = nullptr;
    bool FLoading = false;
    QList<QPair<QString, std::function<void(const QVariant&)>>> FWaiting;
    // The page answers every script still running, with an empty result, while it is being
    // destroyed, which is after this view's own members are gone; the read-back text lives
    // apart so that a late answer writes into memory that still exists.
    std::shared_ptr<QString> FHtml = std::make_shared<QString>();
};
