/*
 * Shows a small, frameless, always-on-top reminder with a bold plain-text title over an HTML body,
 * placed in the lower right of the primary screen. It deletes itself when closed, whether by its
 * single-shot timer or by a mouse press.
 */
#include "ui/main/THintPopup.h"

#include "platform/htmlview/HtmlViewFunctions.h"
#include "platform/htmlview/RichHtmlView.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

THintPopup::THintPopup(const QString& Title, const QString& Html, int CloseAfterMs)
    : QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Closing by timer or by click also frees the window, since it has no parent.
    setAttribute(Qt::WA_DeleteOnClose);
    // Showing the reminder leaves keyboard focus in whatever window had it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::Box);
    setWindowTitle(Title);
    // Titles name rooms and users; they are shown as text, never read as markup.
    auto* Caption = new QLabel(Title, this);
    Caption->setTextFormat(Qt::PlainText);
    QFont Bold = Caption->font();
    Bold.setBold(true);
    Caption->setFont(Bold);
    FBody = new RichHtmlView(this);
    FBody->setObjectName(QStringLiteral("WebContent"));
    FBody->setFixedHeight(129);
    WriteHtmlToWeb(*FBody, Html, false, false);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(4, 4, 4, 4);
    Layout->addWidget(Caption);
    Layout->addWidget(FBody);
    setFixedWidth(239);
    // The width and body height are fixed first, so adjustSize yields the final size before it is
    // placed 8 pixels inside the available area's corner.
    adjustSize();
    if (const QScreen* Screen = QGuiApplication::primaryScreen()) {
        const QRect Area = Screen->availableGeometry();
        move(Area.right() - width() - 8, Area.bottom() - height() - 8);
    }
    // The timer is bound to this window, so it does nothing if a click has already closed and
    // deleted it.
    QTimer::singleShot(CloseAfterMs, this, &QWidget::close);
}

void THintPopup::mousePressEvent(QMouseEvent*)
{
    close();
}
