#pragma once

#include "platform/screen/IScreenGrabber.h"

// Reads each screen's pixels through the window system, as X11 allows any client to do.
// Wayland compositors hand out nothing this way: the list is then empty.
class TDirectScreenGrabber : public IScreenGrabber
{
public:
    void Grab(std::function<void(TScreenShots)> Done) override;

    static TScreenShots GrabNow();
};
