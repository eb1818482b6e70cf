/*
 * Shows a card page in an engine view that is made lazily and stacked over a placeholder label.
 * Navigate stores the address and loads only while the card is visible. A show with no view yet
 * loads any stored address. Each finished load picks the view or the placeholder.
 */
#include "ui/common/TCardView.h"

#include "platform/htmlview/web/WebHtmlView.h"

#include <QLabel>
#include <QStackedLayout>

TCardView::TCardView(QWidget* Parent) : QWidget(Parent)
{
    FStack = new QStackedLayout(this);
    FStack->setContentsMargins(0, 0, 0, 0);
    // Empty until a load fails: a card with no page yet says nothing.
    FPlaceholder = new QLabel(this);
    FPlaceholder->setTextFormat(Qt::PlainText); // no label here ever reads rich text
    FPlaceholder->setAlignment(Qt::AlignCenter);
    FPlaceholder->setWordWrap(true);
    FPlaceholder->setEnabled(false); // drawn in the palette's muted text colour
    FStack->addWidget(FPlaceholder);
}

void TCardView::Navigate(const QString& Url)
{
    FUrl = Url;
    if (isVisible())
        Load();
}

WebHtmlView* TCardView::View() const
{
    return FView;
}

void TCardView::SetPlaceholderText(const QString& Text)
{
    FPlaceholderText = Text;
    // The placeholder is current with a view present only after a failed load, so only then is the
    // new text shown at once; otherwise it waits for the next failure.
    if (ShowsPlaceholder() && FView)
        FPlaceholder->setText(Text);
}

bool TCardView::ShowsPlaceholder() const
{
    return FStack->currentWidget() == FPlaceholder;
}

void TCardView::SetPhotoSize(const QString& Width, const QString& Height)
{
    FPhotoWidth = Width;
    FPhotoHeight = Height;
}

void TCardView::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // Once the view exists, later shows do nothing and Navigate does the loading; with no address
    // yet, each show tries again.
    if (!FView)
        Load();
}

void TCardView::Load()
{
    if (FUrl.isEmpty())
        return;
    if (!FView) {
        FView = new WebHtmlView(this);
        FView->SetSilent(true);
        connect(FView, &QWebEngineView::loadFinished, this, &TCardView::OnLoadFinished);
        FStack->addWidget(FView);
        FStack->setCurrentWidget(FView);
    }
    // Navigating again to the address already sent, or showing after it, does not reload the page.
    if (FLoaded == FUrl)
        return;
    FLoaded = FUrl;
    FView->Navigate(FUrl);
    // The view holds these until the page has loaded.
    FView->SetScrollBar(false);
    FView->SetBodyBorder(QStringLiteral("none"));
    FView->SetBodyMargin(QStringLiteral("0px"));
    if (!FPhotoWidth.isEmpty()) {
        FView->SetElementWidth(QStringLiteral("exp"), FPhotoWidth);
        FView->SetElementHeight(QStringLiteral("exp"), FPhotoHeight);
    }
}

void TCardView::OnLoadFinished(bool Ok)
{
    if (!Ok)
        FPlaceholder->setText(FPlaceholderText);
    // A failed load sets the text before the label comes up; a later good load brings the view
    // back.
    FStack->setCurrentWidget(Ok ? static_cast<QWidget*>(FView.data()) : FPlaceholder);
}
