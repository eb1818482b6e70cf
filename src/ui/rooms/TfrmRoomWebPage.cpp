/*
 * Shows a web page in a dialog whose only content is a margin-free WebHtmlView, navigated to Url
 * as soon as the dialog is built.
 */
#include "TfrmRoomWebPage.h"

#include "platform/htmlview/web/WebHtmlView.h"

#include <QVBoxLayout>

TfrmRoomWebPage::TfrmRoomWebPage(const QString& Caption, const QString& Url, QWidget* Parent)
    : QDialog(Parent), FView(new WebHtmlView(this))
{
    setWindowTitle(Caption);
    resize(900, 640);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FView);
    FView->SetSilent(true);
    FView->Navigate(Url);
}
