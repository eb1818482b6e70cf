#pragma once

#include "platform/screen/TScreenShot.h"

#include <functional>

// Takes a picture of every screen. The answer may come later (a desktop service may ask the
// user first); an empty list means no picture could be taken.
class IScreenGrabber
{
public:
    virtual ~IScreenGrabber() = default;
    virtual void Grab(std::function<void(TScreenShots)> Done) = 0;
};
