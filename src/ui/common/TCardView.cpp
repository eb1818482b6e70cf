#include "ui/common/TCardView.h"

#include "platform/htmlview/web/WebHtmlView.h"

#include <QVBoxLayout>

TCardView::TCardView(QWidget* Parent) : QWidget(Parent)
{
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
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

void TCardView::SetPhotoSize(const QString& Width, const QString& Height)
{
    FPhotoWidth = Width;
    FPhotoHeight = Height;
}

void TCardView::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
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
        layout()->addWidget(FView);
    }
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
