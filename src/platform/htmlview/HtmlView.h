#pragma once

#include <QString>
#include <functional>

class QWidget;

// What the windows need from an embedded HTML view. Chat-like areas use the rich-text view,
// real web pages the web-engine view, and window tests the in-memory view.
//
// Events are single handlers. A handler that sets Cancel stops what the view was about to do.
class HtmlView
{
public:
    // Commands whose availability OnCommandStateChange reports.
    enum Command
    {
        CmdForward = 1,
        CmdBack = 2
    };

    using TOnDocumentComplete = std::function<void(const QString& Url)>;
    using TOnBeforeNavigate = std::function<void(const QString& Url, bool& Cancel)>;
    using TOnNewWindow = std::function<void(const QString& Url, bool& Cancel)>;
    using TOnCommandStateChange = std::function<void(int Command, bool Enabled)>;
    using TOnProgressChange = std::function<void(int Progress, int ProgressMax)>;
    using TOnWindowClosing = std::function<void(bool& Cancel)>;

    virtual ~HtmlView() = default;

    // The widget to place in a window; nullptr for a view without one.
    virtual QWidget* Widget() = 0;

    // "about:blank" empties the view, a local file path (or file: URL) shows that page, an
    // http(s) URL shows a server page where the view can show one.
    virtual void Navigate(const QString& Url) = 0;
    virtual QString Url() const = 0;

    // Appends HTML to the open document; successive writes accumulate in order.
    virtual void WriteHtml(const QString& Html) = 0;
    // Empties the document: about:blank, then an empty body.
    virtual void Clear() = 0;
    // The document as HTML, as the view holds it now.
    virtual QString DocumentHtml() const = 0;

    // Body styling: scroll bars ("auto") or none ("no"), border, margin, bottom margin and
    // background colour, given as the CSS values a page would use ("none", "0px", "#FFFFFF").
    virtual void SetScrollBar(bool Visible) = 0;
    virtual void SetBodyBorder(const QString& Value) = 0;
    virtual void SetBodyMargin(const QString& Value) = 0;
    virtual void SetBodyMarginBottom(const QString& Value) = 0;
    virtual void SetBodyBgColor(const QString& Value) = 0;

    // Elements by id. The setters do nothing when no element has the id.
    virtual void SetElementSrc(const QString& ID, const QString& Src) = 0;
    virtual void SetElementWidth(const QString& ID, const QString& Value) = 0;
    virtual void SetElementHeight(const QString& ID, const QString& Value) = 0;
    virtual void SetElementValue(const QString& ID, const QString& Value) = 0;
    // The href of the element that has focus (the link just used); empty when there is none.
    // Answers on the GUI thread, possibly after returning.
    virtual void RequestActiveElementHref(std::function<void(const QString& Href)> Done) = 0;

    virtual void ScrollToEnd() = 0;

    // Silent: script errors are never reported to the user.
    virtual void SetSilent(bool Silent) = 0;
    virtual bool Silent() const = 0;

    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Refresh() = 0;
    virtual void Stop() = 0;
    virtual bool CanGoBack() const = 0;
    virtual bool CanGoForward() const = 0;

    // A free text the owner tags the view with; "webzhilin" gets the instruction-box styling.
    void SetHint(const QString& Hint) { FHint = Hint; }
    QString Hint() const { return FHint; }

    void SetOnDocumentComplete(TOnDocumentComplete Handler)
    {
        FOnDocumentComplete = std::move(Handler);
    }
    void SetOnBeforeNavigate(TOnBeforeNavigate Handler) { FOnBeforeNavigate = std::move(Handler); }
    void SetOnNewWindow(TOnNewWindow Handler) { FOnNewWindow = std::move(Handler); }
    void SetOnCommandStateChange(TOnCommandStateChange Handler)
    {
        FOnCommandStateChange = std::move(Handler);
    }
    void SetOnProgressChange(TOnProgressChange Handler) { FOnProgressChange = std::move(Handler); }
    // The page asks to close its window. The view never closes anything itself: the handler
    // decides.
    void SetOnWindowClosing(TOnWindowClosing Handler) { FOnWindowClosing = std::move(Handler); }

protected:
    void DoDocumentComplete(const QString& Url)
    {
        if (FOnDocumentComplete)
            FOnDocumentComplete(Url);
    }
    // True when the navigation may go on.
    bool DoBeforeNavigate(const QString& Url)
    {
        bool Cancel = false;
        if (FOnBeforeNavigate)
            FOnBeforeNavigate(Url, Cancel);
        return !Cancel;
    }
    bool DoNewWindow(const QString& Url)
    {
        bool Cancel = false;
        if (FOnNewWindow)
            FOnNewWindow(Url, Cancel);
        return !Cancel;
    }
    void DoCommandStateChange(int Command, bool Enabled)
    {
        if (FOnCommandStateChange)
            FOnCommandStateChange(Command, Enabled);
    }
    void DoProgressChange(int Progress, int ProgressMax)
    {
        if (FOnProgressChange)
            FOnProgressChange(Progress, ProgressMax);
    }
    bool DoWindowClosing()
    {
        bool Cancel = false;
        if (FOnWindowClosing)
            FOnWindowClosing(Cancel);
        return !Cancel;
    }

private:
    QString FHint;
    TOnDocumentComplete FOnDocumentComplete;
    TOnBeforeNavigate FOnBeforeNavigate;
    TOnNewWindow FOnNewWindow;
    TOnCommandStateChange FOnCommandStateChange;
    TOnProgressChange FOnProgressChange;
    TOnWindowClosing FOnWindowClosing;
};
