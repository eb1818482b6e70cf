/*
 * A plain window that shows an explanation above a rich HTML view. HTML passed to AppendHtml is
 * written into the view, and Html reads the view's document back.
 */
#include "ui/main/TPlaceholderWindow.h"

#include "platform/htmlview/HtmlViewFunctions.h"
#include "platform/htmlview/RichHtmlView.h"

#include <QLabel>
#include <QVBoxLayout>

TPlaceholderWindow::TPlaceholderWindow(const QString& Title, const QString& Explanation,
                                       QWidget* Parent)
    : QWidget(Parent), FView(new RichHtmlView(this))
{
    setWindowTitle(Title);
    auto* Layout = new QVBoxLayout(this);
    auto* Note = new QLabel(Explanation, this);
    // Plain text, so the explanation is shown literally and never read as markup.
    Note->setTextFormat(Qt::PlainText);
    Note->setWordWrap(true);
    Layout->addWidget(Note);
    Layout->addWidget(FView);
    resize(480, 360);
}

void TPlaceholderWindow::SetMaxEntries(int Count)
{
    FView->SetMaxEntries(Count);
}

void TPlaceholderWindow::AppendHtml(const QString& Html)
{
    WriteHtmlToWeb(*FView, Html, true, true);
}

QString TPlaceholderWindow::Html() const
{
    return FView->DocumentHtml();
}
