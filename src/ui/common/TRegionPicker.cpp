/*
 * A frameless window over one screen that draws the frozen shot dimmed everywhere except the band
 * being dragged. A press outside the band starts a new band from an anchor, and moves stretch it
 * within the window. Take ends the picker with either Taken carrying the cropped picture or
 * Cancelled.
 */
#include "ui/common/TRegionPicker.h"

#include "ui/common/RegionCrop.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TRegionPicker::TRegionPicker(TScreenShot Shot, QWidget* Parent)
    : QWidget(Parent,
              Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
    , FShot(std::move(Shot))
    , FShown(FShot.Image)
{
    // The frozen picture is drawn pixel for pixel on a scaled screen instead of being scaled
    // up a second time.
    FShown.setDevicePixelRatio(FShot.PixelRatio());
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The window covers exactly the shot's screen, so widget coordinates are the screen-relative
    // device-independent pixels that CropRegion expects.
    setGeometry(FShot.Geometry);
}

void TRegionPicker::ClearRegion()
{
    FRegion = {};
    FDragging = false;
    update();
}

void TRegionPicker::paintEvent(QPaintEvent*)
{
    QPainter Painter(this);
    Painter.drawImage(QPoint(0, 0), FShown);
    const QColor Dim(0, 0, 0, 110);
    if (FRegion.isEmpty()) {
        Painter.fillRect(rect(), Dim);
        return;
    }
    const QRegion Outside = QRegion(rect()).subtracted(QRegion(FRegion));
    for (const QRect& Part : Outside)
        Painter.fillRect(Part, Dim);
    Painter.setPen(QPen(QColor(0, 174, 255), 1));
    // Shrinking by one keeps the one-pixel outline inside the band, because drawRect with a
    // 1-pixel pen covers one pixel more than the rectangle.
    Painter.drawRect(FRegion.adjusted(0, 0, -1, -1));
    PaintSizeLabel(Painter);
}

void TRegionPicker::PaintSizeLabel(QPainter& Painter) const
{
    // The label reports device pixels, so a 100 × 50 band at ratio 2 reads "200 × 100".
    const QRect Pixels = DevicePixelRect(FRegion, FShot.PixelRatio(), FShot.Image.size());
    const QString Text =
        QStringLiteral("%1 × %2").arg(Pixels.width()).arg(Pixels.height());
    const QFontMetrics Metrics(font());
    QRect Label(0, 0, Metrics.horizontalAdvance(Text) + 10, Metrics.height() + 4);
    Label.moveBottomLeft(FRegion.topLeft() - QPoint(0, 2));
    // Near the top edge there is no room above the band, so the label goes just inside its
    // top-left corner.
    if (Label.top() < 0)
        Label.moveTopLeft(FRegion.topLeft() + QPoint(2, 2));
    Painter.fillRect(Label, QColor(0, 0, 0, 180));
    Painter.setPen(Qt::white);
    Painter.drawText(Label, Qt::AlignCenter, Text);
}

void TRegionPicker::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::RightButton) {
        Take({});
        return;
    }
    if (Event->button() != Qt::LeftButton)
        return;
    // A press inside the band keeps it, so the double click that takes it does not redraw it.
    if (FRegion.contains(Event->position().toPoint()))
        return;
    FAnchor = Event->position().toPoint();
    FRegion = {};
    FDragging = true;
    Q_EMIT RegionStarted();
    update();
}

void TRegionPicker::mouseMoveEvent(QMouseEvent* Event)
{
    if (!FDragging)
        return;
    FRegion = BandBetween(FAnchor, Event->position().toPoint()).intersected(rect());
    update();
}

void TRegionPicker::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton)
        FDragging = false;
}

void TRegionPicker::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    // The first press of a double click outside the band clears it, so such a double click takes
    // the whole screen.
    Take(FRegion.isEmpty() ? rect() : FRegion);
}

void TRegionPicker::keyPressEvent(QKeyEvent* Event)
{
    switch (Event->key()) {
    case Qt::Key_Escape:
        Take({});
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter with no band does nothing, unlike a double click.
        if (!FRegion.isEmpty())
            Take(FRegion);
        break;
    default:
        QWidget::keyPressEvent(Event);
    }
}

void TRegionPicker::Take(const QRect& Region)
{
    if (FDone)
        return;
    FDone = true;
    if (Region.isEmpty())
        Q_EMIT Cancelled();
    else
        Q_EMIT Taken(CropRegion(FShot, Region));
}
