#pragma once

#include "core/TImageItem.h"
#include "platform/screen/IScreenGrabber.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QImage;
class QWidget;
class TRegionPicker;

// Captures a region of the screen into a picture file for a message. The window the user
// chats in can be taken off the screen first and comes back in the state it had (normal,
// minimised, maximised). One capture runs at a time for the whole program.
class TScreenCapture : public QObject
{
    Q_OBJECT
public:
    using TDone = std::function<void(std::optional<TImageItem> Item, bool Hidden)>;

    // Folder gives the cut-screen folder at the moment a picture is saved.
    TScreenCapture(std::unique_ptr<IScreenGrabber> Grabber, std::function<QString()> Folder,
                   QObject* Parent = nullptr);
    ~TScreenCapture() override;

    // Starts a capture; false (and nothing happens) while another one runs. Done is called
    // once, after the hidden window is back, with the saved picture or none when the user
    // gave up or nothing could be saved.
    bool Start(QWidget* WindowToHide, bool Hide, TDone Done);
    bool Busy() const { return bool(FDone); }

    // The frozen screens on show while the user picks a region.
    QList<TRegionPicker*> Pickers() const;

    // How long a hidden window is given to leave the screen before the screen is frozen.
    static constexpr int HideSettleMs = 100;

Q_SIGNALS:
    void PickersShown();

private:
    void GrabScreens();
    void ShowPickers(const TScreenShots& Shots);
    void ClosePickers();
    std::optional<TImageItem> Save(const QImage& Picture) const;
    void Finish(std::optional<TImageItem> Item);

    std::unique_ptr<IScreenGrabber> FGrabber;
    std::function<QString()> FFolder;
    QList<QPointer<TRegionPicker>> FPickers;
    QPointer<QWidget> FWindow;
    Qt::WindowStates FSavedState;
    bool FHide = false;
    TDone FDone;
};
