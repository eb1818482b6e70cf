/*
 * Plays a browser in memory. Navigation keeps a list history with a cursor, writes append to one
 * HTML string, and element setters rewrite that string through the tag scanner. Each history move
 * reports both command states.
 */
#include "platform/htmlview/MemoryHtmlView.h"

#include "format/HtmlTags.h"

void MemoryHtmlView::Navigate(const QString& Url)
{
    // A cancelling OnBeforeNavigate leaves the URL, the document and the history unchanged.
    if (!DoBeforeNavigate(Url))
        return;
    FNavigations.append(Url);
    FUrl = Url;
    FHtml.clear();
    // Forward entries past the cursor are dropped before appending. With history [a,b,c] at
    // position 0, navigating to d gives [a,d] at position 1. The first navigation resizes to 0
    // from position -1.
    FHistory.resize(FHistoryPos + 1);
    FHistory.append(Url);
    FHistoryPos = FHistory.size() - 1;
    ReportCommandStates();
    DoDocumentComplete(Url);
}

void MemoryHtmlView::WriteHtml(const QString& Html)
{
    FWrites.append(Html);
    FHtml += Html;
}

void MemoryHtmlView::Clear()
{
    Navigate(QStringLiteral("about:blank"));
    // Navigate has already cleared the text; clearing again drops anything a DocumentComplete
    // handler wrote during that navigation.
    FHtml.clear();
}

void MemoryHtmlView::SetElementSrc(const QString& ID, const QString& Src)
{
    SetElementAttribute(ID, QStringLiteral("src"), Src);
}

void MemoryHtmlView::SetElementWidth(const QString& ID, const QString& Value)
{
    SetElementAttribute(ID, QStringLiteral("width"), Value);
}

void MemoryHtmlView::SetElementHeight(const QString& ID, const QString& Value)
{
    SetElementAttribute(ID, QStringLiteral("height"), Value);
}

void MemoryHtmlView::SetElementValue(const QString& ID, const QString& Value)
{
    SetElementAttribute(ID, QStringLiteral("value"), Value);
}

void MemoryHtmlView::RequestActiveElementHref(std::function<void(const QString&)> Done)
{
    // Answers synchronously, inside the call.
    if (Done)
        Done(FActiveHref);
}

// Only the URL moves. The document text stays as it is, and no DocumentComplete is raised.
void MemoryHtmlView::GoBack()
{
    if (!CanGoBack())
        return;
    --FHistoryPos;
    FUrl = FHistory[FHistoryPos];
    ReportCommandStates();
}

void MemoryHtmlView::GoForward()
{
    if (!CanGoForward())
        return;
    ++FHistoryPos;
    FUrl = FHistory[FHistoryPos];
    ReportCommandStates();
}

// Only the first tag whose id matches exactly (case-sensitive) counts. Its attribute is looked up
// lower-cased, because the scanner stores names in lower case.
QString MemoryHtmlView::ElementAttribute(const QString& ID, const QString& Name) const
{
    for (const THtmlTag& Tag : ScanHtmlTags(FHtml)) {
        const THtmlAttribute* Id = Tag.Find(QStringLiteral("id"));
        if (Id && Id->Value == ID) {
            const THtmlAttribute* Attr = Tag.Find(Name.toLower());
            return Attr ? Attr->Value : QString();
        }
    }
    return {};
}

bool MemoryHtmlView::HasElement(const QString& ID) const
{
    for (const THtmlTag& Tag : ScanHtmlTags(FHtml)) {
        const THtmlAttribute* Id = Tag.Find(QStringLiteral("id"));
        if (Id && Id->Value == ID)
            return true;
    }
    return false;
}

void MemoryHtmlView::SetElementAttribute(const QString& ID, const QString& Name,
                                         const QString& Value)
{
    // Only the first matching tag is rewritten. Each call rescans the whole document, because
    // earlier rewrites shift positions.
    for (const THtmlTag& Tag : ScanHtmlTags(FHtml)) {
        const THtmlAttribute* Id = Tag.Find(QStringLiteral("id"));
        if (Id && Id->Value == ID) {
            FHtml = SetHtmlAttribute(FHtml, Tag, Name, Value);
            return;
        }
    }
}

void MemoryHtmlView::ReportCommandStates()
{
    DoCommandStateChange(CmdForward, CanGoForward());
    DoCommandStateChange(CmdBack, CanGoBack());
}
