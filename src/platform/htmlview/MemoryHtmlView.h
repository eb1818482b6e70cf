#pragma once

#include "platform/htmlview/HtmlView.h"

#include <QMap>
#include <QStringList>

// A view without a widget that keeps what it is told, for tests of the windows: the document
// text, element changes, body styling, navigations and scrolls. The Fire* calls play the
// browser's side of the events.
class MemoryHtmlView : public HtmlView
{
public:
    QWidget* Widget() override { return nullptr; }

    void Navigate(const QString& Url) override;
    QString Url() const override { return FUrl; }
    void WriteHtml(const QString& Html) override;
    void Clear() override;
    QString DocumentHtml() const override { return FHtml; }

    void SetScrollBar(bool Visible) override { FScrollBar = Visible; }
    void SetBodyBorder(const QString& Value) override
    {
        FBodyStyle[QStringLiteral("border")] = Value;
    }
    void SetBodyMargin(const QString& Value) override
    {
        FBodyStyle[QStringLiteral("margin")] = Value;
    }
    void SetBodyMarginBottom(const QString& Value) override
    {
        FBodyStyle[QStringLiteral("marginBottom")] = Value;
    }
    void SetBodyBgColor(const QString& Value) override
    {
        FBodyStyle[QStringLiteral("bgColor")] = Value;
    }

    void SetElementSrc(const QString& ID, const QString& Src) override;
    void SetElementWidth(const QString& ID, const QString& Value) override;
    void SetElementHeight(const QString& ID, const QString& Value) override;
    void SetElementValue(const QString& ID, const QString& Value) override;
    void RequestActiveElementHref(std::function<void(const QString&)> Done) override;

    void ScrollToEnd() override { ++FScrollToEndCount; }

    void SetSilent(bool Silent) override { FSilent = Silent; }
    bool Silent() const override { return FSilent; }

    void GoBack() override;
    void GoForward() override;
    void Refresh() override { ++FRefreshCount; }
    void Stop() override { ++FStopCount; }
    bool CanGoBack() const override { return FHistoryPos > 0; }
    bool CanGoForward() const override { return FHistoryPos + 1 < FHistory.size(); }

    // What was done to the view.
    QStringList Writes() const { return FWrites; }
    QStringList Navigations() const { return FNavigations; }
    bool ScrollBar() const { return FScrollBar; }
    QString BodyStyle(const QString& Property) const { return FBodyStyle.value(Property); }
    int ScrollToEndCount() const { return FScrollToEndCount; }
    int RefreshCount() const { return FRefreshCount; }
    int StopCount() const { return FStopCount; }
    // An attribute of the element with the id as the document holds it now; empty when the
    // element or attribute is missing.
    QString ElementAttribute(const QString& ID, const QString& Name) const;
    bool HasElement(const QString& ID) const;

    // The browser's side.
    void SetActiveElementHref(const QString& Href) { FActiveHref = Href; }
    void FireDocumentComplete() { DoDocumentComplete(FUrl); }
    bool FireBeforeNavigate(const QString& Url) { return DoBeforeNavigate(Url); }
    bool FireNewWindow(const QString& Url) { return DoNewWindow(Url); }
    void FireProgressChange(int Progress, int ProgressMax)
    {
        DoProgressChange(Progress, ProgressMax);
    }
    bool FireWindowClosing() { return DoWindowClosing(); }

private:
    void SetElementAttribute(const QString& ID, const QString& Name, const QString& Value);
    void ReportCommandStates();

    QString FUrl = QStringLiteral("about:blank");
    QString FHtml;
    QStringList FWrites;
    QStringList FNavigations;
    QStringList FHistory;
    qsizetype FHistoryPos = -1;
    QMap<QString, QString> FBodyStyle;
    bool FScrollBar = true;
    bool FSilent = false;
    int FScrollToEndCount = 0;
    int FRefreshCount = 0;
    int FStopCount = 0;
    QString FActiveHref;
};
