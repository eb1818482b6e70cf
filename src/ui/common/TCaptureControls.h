#pragma once

#include "core/TImageItem.h"

#include <QObject>
#include <functional>

class QAction;
class QToolButton;
class QWidget;
class TScreenCapture;

// The "屏幕截图" button and its "↓" menu of a chat window. The menu's choice says whether the
// chat window leaves the screen during a capture; choosing an item also starts a capture.
class TCaptureControls : public QObject
{
    Q_OBJECT
public:
    TCaptureControls(QToolButton* Shot, QToolButton* MenuButton, QWidget* Owner,
                     TScreenCapture* Capture, std::function<void(const TImageItem&)> Insert);

    bool HideWindow() const;
    QAction* KeepAction() const { return FKeep; }
    QAction* HideAction() const { return FHide; }

    void StartCapture();

private:
    QWidget* FOwner;
    TScreenCapture* FCapture;
    std::function<void(const TImageItem&)> FInsert;
    QAction* FKeep;
    QAction* FHide;
};
