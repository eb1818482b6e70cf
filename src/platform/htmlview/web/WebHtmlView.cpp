/*
 * Drives a WebHtmlPage for the HtmlView interface, where every edit, style change and query
 * becomes a script. While a load is under way, each script waits in FWaiting until the load
 * finishes and then runs in the order it was sent. After each load and each write, the document's
 * outer HTML is read back into the shared FHtml, which DocumentHtml returns. Engine signals for
 * loads, progress, closing, new windows and history go on to the HtmlView Do* hooks.
 */
#include "platform/htmlview/web/WebHtmlView.h"

#include "platform/htmlview/ExternalLinks.h"
#include "platform/htmlview/web/WebDownloads.h"
#include "platform/htmlview/web/WebEngineSetup.h"
#include "platform/htmlview/web/WebHtmlPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>

namespace {

// Text as a JavaScript string literal, quotes included; safe for any content.
QString JsString(const QString& Text)
{
    // The text is written as a one-element JSON array such as ["a\"b"], and the brackets are then
    // dropped, which leaves a quoted literal with its quotes and backslashes escaped.
    const QByteArray Json = QJsonDocument(QJsonArray{Text}).toJson(QJsonDocument::Compact);
    QString Literal = QString::fromUtf8(Json.mid(1, Json.size() - 2));
    // JSON may leave U+2028 and U+2029 unescaped, while older JavaScript ends a string literal at
    // them.
    Literal.replace(QChar(0x2028), QLatin1String("\\u2028"));
    Literal.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return Literal;
}

QUrl ToUrl(const QString& Text)
{
    // The empty page is built directly; any other text goes through fromUserInput, which also
    // turns a bare host name into a full address.
    if (Text.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0)
        return QUrl(QStringLiteral("about:blank"));
    return QUrl::fromUserInput(Text);
}

} // namespace

WebHtmlView::WebHtmlView(QWidget* Parent) : QWebEngineView(Parent)
{
    ReportWebEngineSetup();
    // Only top-level navigations reach this check, and DoBeforeNavigate returning false cancels
    // them.
    FPage =
        new WebHtmlPage([this](const QUrl& Url) { return DoBeforeNavigate(Url.toString()); }, this);
    setPage(FPage);
    WatchDownloads(FPage->profile());
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(FPage, &QWebEnginePage::loadStarted, this, &WebHtmlView::OnLoadStarted);
    connect(FPage, &QWebEnginePage::loadFinished, this, &WebHtmlView::OnLoadFinished);
    // The engine reports progress in percent, hence the fixed maximum of 100.
    connect(FPage, &QWebEnginePage::loadProgress, this,
            [this](int Progress) { DoProgressChange(Progress, 100); });
    connect(FPage, &QWebEnginePage::windowCloseRequested, this, [this] { DoWindowClosing(); });
    connect(FPage, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& Request) {
                // A page opens windows only when the user asked for one with a click.
                if (!Request.isUserInitiated() ||
                    !WebHtmlPage::IsWebAddress(Request.requestedUrl(), true))
                    return;
                // The request is never accepted, so no new view opens; when DoNewWindow returns
                // true, the address is handed to the desktop instead.
                if (DoNewWindow(Request.requestedUrl().toString()))
                    OpenExternalLink(Request.requestedUrl());
            });
    // A changed address means the history moved, so the states of both commands are refreshed.
    connect(FPage, &QWebEnginePage::urlChanged, this, [this] {
        DoCommandStateChange(CmdForward, CanGoForward());
        DoCommandStateChange(CmdBack, CanGoBack());
    });
}

void WebHtmlView::Navigate(const QString& Url)
{
    // The engine reports the start of the load later; a script sent before then would run on
    // the page being left and be lost with it.
    FLoading = true;
    load(ToUrl(Url));
}

void WebHtmlView::WriteHtml(const QString& Html)
{
    // The markup goes in as a string literal, so quotes in it cannot end the script; the read-back
    // is sent after it so that DocumentHtml catches up.
    RunScript(
        QStringLiteral("document.body.insertAdjacentHTML('beforeend', %1)").arg(JsString(Html)));
    ReadBackHtml();
}

void WebHtmlView::Clear()
{
    // Navigate sets FLoading, so the emptying script and the read-back wait until about:blank has
    // loaded.
    Navigate(QStringLiteral("about:blank"));
    RunScript(QStringLiteral("document.body.innerHTML = ''"));
    ReadBackHtml();
}

void WebHtmlView::SetScrollBar(bool Visible)
{
    SetBodyStyle(QStringLiteral("overflow"),
                 Visible ? QStringLiteral("auto") : QStringLiteral("hidden"));
}

void WebHtmlView::SetBodyBorder(const QString& Value)
{
    SetBodyStyle(QStringLiteral("border"), Value);
}

void WebHtmlView::SetBodyMargin(const QString& Value)
{
    SetBodyStyle(QStringLiteral("margin"), Value);
}

void WebHtmlView::SetBodyMarginBottom(const QString& Value)
{
    SetBodyStyle(QStringLiteral("marginBottom"), Value);
}

void WebHtmlView::SetBodyBgColor(const QString& Value)
{
    RunScript(QStringLiteral("if (document.body) document.body.bgColor = %1").arg(JsString(Value)));
}

void WebHtmlView::SetElementSrc(const QString& ID, const QString& Src)
{
    SetElementProperty(ID, QStringLiteral("src"), Src);
}

void WebHtmlView::SetElementWidth(const QString& ID, const QString& Value)
{
    SetElementProperty(ID, QStringLiteral("width"), Value);
}

void WebHtmlView::SetElementHeight(const QString& ID, const QString& Value)
{
    SetElementProperty(ID, QStringLiteral("height"), Value);
}

void WebHtmlView::SetElementValue(const QString& ID, const QString& Value)
{
    SetElementProperty(ID, QStringLiteral("value"), Value);
}

void WebHtmlView::RequestActiveElementHref(std::function<void(const QString&)> Done)
{
    // The result is an empty string when no element has focus or the focused one has no href.
    RunScript(QStringLiteral("(document.activeElement && document.activeElement.href) || ''"),
              [Done = std::move(Done)](const QVariant& Result) {
                  if (Done)
                      Done(Result.toString());
              });
}

void WebHtmlView::ScrollToEnd()
{
    RunScript(QStringLiteral("window.scrollTo(0, document.documentElement.scrollHeight)"));
}

void WebHtmlView::SetSilent(bool Silent)
{
    FPage->SetSilent(Silent);
}

bool WebHtmlView::Silent() const
{
    return FPage->Silent();
}

bool WebHtmlView::CanGoBack() const
{
    return history()->canGoBack();
}

bool WebHtmlView::CanGoForward() const
{
    return history()->canGoForward();
}

void WebHtmlView::RunScript(const QString& Script, std::function<void(const QVariant&)> Done)
{
    // The script and its callback wait together, and OnLoadFinished replays them in the order they
    // were queued.
    if (FLoading) {
        FWaiting.append({Script, std::move(Done)});
        return;
    }
    if (Done)
        FPage->runJavaScript(Script,
                             [Done = std::move(Done)](const QVariant& Result) { Done(Result); });
    else
        FPage->runJavaScript(Script);
}

void WebHtmlView::OnLoadStarted()
{
    // Loads the page starts itself, such as a clicked link or a reload, hold scripts back as well.
    FLoading = true;
}

void WebHtmlView::OnLoadFinished(bool Ok)
{
    // The flag is cleared before the replay so that the replayed scripts run at once rather than
    // queueing again.
    FLoading = false;
    ReadBackHtml();
    DoDocumentComplete(url().toString());
    // The whole queue is taken out first, so a script queued during the replay after a new
    // Navigate lands in a fresh list.
    const auto Waiting = std::exchange(FWaiting, {});
    for (const auto& [Script, Done] : Waiting)
        RunScript(Script, Done);
    // A failed load may stop short of 100 percent, so full progress is reported to end any
    // progress display.
    if (!Ok)
        DoProgressChange(100, 100);
}

void WebHtmlView::SetBodyStyle(const QString& Property, const QString& Value)
{
    // Property and value are both literals, so SetBodyMarginBottom gives style["marginBottom"] =
    // "…"; a page with no body is left alone.
    RunScript(QStringLiteral("if (document.body) document.body.style[%1] = %2")
                  .arg(JsString(Property), JsString(Value)));
}

void WebHtmlView::SetElementProperty(const QString& ID, const QString& Property,
                                     const QString& Value)
{
    // The element is looked up once, and a missing ID changes nothing; the ID fills %1, the
    // property %2 and the value %3.
    RunScript(QStringLiteral("(function(e){ if (e) e[%2] = %3; })(document.getElementById(%1))")
                  .arg(JsString(ID), JsString(Property), JsString(Value)));
}

void WebHtmlView::ReadBackHtml()
{
    // The callback holds its own copy of the shared pointer rather than this, so an answer that
    // arrives while the page is destroyed still writes into live memory.
    RunScript(QStringLiteral("document.documentElement ? document.documentElement.outerHTML : ''"),
              [Html = FHtml](const QVariant& Result) { *Html = Result.toString(); });
}
