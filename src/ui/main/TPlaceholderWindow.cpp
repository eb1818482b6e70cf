#include "ui/main/TPlaceholderWindow.h"

#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

TPlaceholderWindow::TPlaceholderWindow(const QString& Title, const QString& Explanation,
                                       QWidget* Parent)
    : QWidget(Parent), FView(new QTextBrowser(this))
{
    setWindowTitle(Title);
    auto* Layout = new QVBoxLayout(this);
    auto* Note = new QLabel(Explanation, this);
    Note->setWordWrap(true);
    Layout->addWidget(Note);
    Layout->addWidget(FView);
    resize(480, 360);
}

void TPlaceholderWindow::AppendHtml(const QString& Html)
{
    FView->append(Html);
}

QString TPlaceholderWindow::Html() const
{
    return FView->toHtml();
}
