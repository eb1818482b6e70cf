#pragma once

#include "platform/screen/TScreenShot.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

// One screen frozen as it was at the moment of the capture, covering that screen. The user
// drags a rubber band over it; Enter or a double click takes the region (a double click with
// no region takes the whole screen), Esc or the right button gives up.
class TRegionPicker : public QWidget
{
    Q_OBJECT
public:
    explicit TRegionPicker(TScreenShot Shot, QWidget* Parent = nullptr);

    // The band in device-independent pixels of this screen; empty before a drag.
    QRect Region() const { return FRegion; }
    void ClearRegion();

Q_SIGNALS:
    void Taken(const QImage& Picture);
    void Cancelled();
    void RegionStarted();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void Take(const QRect& Region);
    void PaintSizeLabel(class QPainter& Painter) const;

    TScreenShot FShot;
    QImage FShown;
    QRect FRegion;
    QPoint FAnchor;
    bool FDragging = false;
    bool FDone = false;
};
