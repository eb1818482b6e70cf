#include "ui/main/THintPopup.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

THintPopup::THintPopup(const QString& Title, const QString& Html, int CloseAfterMs)
    : QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::Box);
    setWindowTitle(Title);
    auto* Caption = new QLabel(QStringLiteral("<b>%1</b>").arg(Title.toHtmlEscaped()), this);
    auto* Body = new QLabel(Html, this);
    Body->setTextFormat(Qt::RichText);
    Body->setWordWrap(true);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(Caption);
    Layout->addWidget(Body);
    setFixedWidth(260);
    adjustSize();
    if (const QScreen* Screen = QGuiApplication::primaryScreen()) {
        const QRect Area = Screen->availableGeometry();
        move(Area.right() - width() - 8, Area.bottom() - height() - 8);
    }
    QTimer::singleShot(CloseAfterMs, this, &QWidget::close);
}

void THintPopup::mousePressEvent(QMouseEvent*)
{
    close();
}
