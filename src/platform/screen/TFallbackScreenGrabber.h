#pragma once

#include "platform/screen/IScreenGrabber.h"

#include <memory>

// Tries the direct grab first and asks the desktop's screenshot service only when the window
// system handed out nothing, so X11 sessions never see the service's permission prompt.
class TFallbackScreenGrabber : public IScreenGrabber
{
public:
    TFallbackScreenGrabber(std::unique_ptr<IScreenGrabber> First,
                           std::unique_ptr<IScreenGrabber> Second);

    void Grab(std::function<void(TScreenShots)> Done) override;

    // The direct grab, then the screenshot service on the session bus.
    static std::unique_ptr<IScreenGrabber> ForDesktop();

private:
    std::unique_ptr<IScreenGrabber> FFirst;
    std::unique_ptr<IScreenGrabber> FSecond;
};
