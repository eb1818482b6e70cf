/*
 * Runs one capture in stages. Start stores the callback and the window's state and may minimise
 * the window; a timer then grabs every screen. One picker is shown per screen, and the first Taken
 * or Cancelled reaches Finish. Finish closes the pickers, restores the window and calls Done. A
 * set FDone is what marks a capture as running.
 */
#include "ui/common/TScreenCapture.h"

#include "core/FileFunctions.h"
#include "ui/common/ChatMemo.h"
#include "ui/common/TRegionPicker.h"

#include <QDir>
#include <QImage>
#include <QTimer>
#include <QUuid>
#include <QWidget>

TScreenCapture::TScreenCapture(std::unique_ptr<IScreenGrabber> Grabber,
                               std::function<QString()> Folder, QObject* Parent)
    : QObject(Parent)
    , FGrabber(std::move(Grabber))
    , FFolder(std::move(Folder))
{
}

TScreenCapture::~TScreenCapture()
{
    ClosePickers();
}

bool TScreenCapture::Start(QWidget* WindowToHide, bool Hide, TDone Done)
{
    if (Busy())
        return false;
    FDone = std::move(Done);
    FWindow = WindowToHide;
    // A window is hidden only if one was given; FWindow is guarded, so a window closed during the
    // capture is not restored.
    FHide = Hide && WindowToHide;
    FSavedState = WindowToHide ? WindowToHide->windowState() : Qt::WindowNoState;
    if (FHide)
        FWindow->showMinimized();
    // Even without hiding, the press that started the capture must be drawn released before
    // the screen is frozen.
    QTimer::singleShot(FHide ? HideSettleMs : 0, this, &TScreenCapture::GrabScreens);
    return true;
}

void TScreenCapture::GrabScreens()
{
    FGrabber->Grab([this](TScreenShots Shots) {
        if (Shots.isEmpty())
            Finish(std::nullopt);
        else
            ShowPickers(Shots);
    });
}

void TScreenCapture::ShowPickers(const TScreenShots& Shots)
{
    for (const TScreenShot& Shot : Shots) {
        // Pickers have no parent and delete themselves on close; the guarded pointers in FPickers
        // then read as null.
        auto* Picker = new TRegionPicker(Shot);
        FPickers.append(Picker);
        connect(Picker, &TRegionPicker::Taken, this,
                [this](const QImage& Picture) { Finish(Save(Picture)); });
        connect(Picker, &TRegionPicker::Cancelled, this, [this] { Finish(std::nullopt); });
        // One band at a time: starting one on a screen drops the band on the others.
        connect(Picker, &TRegionPicker::RegionStarted, this, [this, Picker] {
            for (const QPointer<TRegionPicker>& Other : FPickers)
                if (Other && Other != Picker)
                    Other->ClearRegion();
        });
        // Full screen, so a window manager puts it above panels and docks too.
        Picker->showFullScreen();
    }
    // The first picker gets the keyboard focus, so Esc and Enter work without a click.
    if (!FPickers.isEmpty() && FPickers.first()) {
        FPickers.first()->activateWindow();
        FPickers.first()->setFocus();
    }
    Q_EMIT PickersShown();
}

QList<TRegionPicker*> TScreenCapture::Pickers() const
{
    QList<TRegionPicker*> Shown;
    for (const QPointer<TRegionPicker>& Picker : FPickers)
        if (Picker)
            Shown.append(Picker);
    return Shown;
}

void TScreenCapture::ClosePickers()
{
    for (const QPointer<TRegionPicker>& Picker : FPickers)
        if (Picker)
            Picker->close();
    FPickers.clear();
}

std::optional<TImageItem> TScreenCapture::Save(const QImage& Picture) const
{
    const QString Folder = FFolder();
    // An empty folder name, or a folder that cannot be created, yields no picture.
    if (Picture.isNull() || Folder.isEmpty() || !QDir().mkpath(Folder))
        return std::nullopt;
    const QString File = QDir(Folder).filePath(QUuid::createUuid().toString() +
                                               QStringLiteral(".jpg"));
    // Converting to RGB32 drops any alpha before JPEG encoding at quality 90; the random UUID name
    // keeps captures from overwriting each other.
    if (!Picture.convertToFormat(QImage::Format_RGB32).save(File, "JPG", 90))
        return std::nullopt;
    MakeFilePrivate(File);
    return TImageItem{Md5OfFile(File), File};
}

void TScreenCapture::Finish(std::optional<TImageItem> Item)
{
    // A picker signal that arrives when no capture is running finds FDone empty and is ignored.
    if (!FDone)
        return;
    ClosePickers();
    if (FHide && FWindow) {
        // The flags are checked in this order, so a state that is both minimised and maximised
        // comes back minimised.
        if (FSavedState & Qt::WindowMinimized)
            FWindow->showMinimized();
        else if (FSavedState & Qt::WindowFullScreen)
            FWindow->showFullScreen();
        else if (FSavedState & Qt::WindowMaximized)
            FWindow->showMaximized();
        else
            FWindow->showNormal();
        FWindow->update();
    }
    // FDone is emptied before Done runs, so Busy is already false and Done may start a new
    // capture.
    const TDone Done = std::move(FDone);
    FDone = nullptr;
    Done(std::move(Item), FHide);
}
