/*
 * Chains two grabbers: the second is asked only when the first answers with an empty list, and its
 * answer, empty or not, goes straight to the caller.
 */
#include "platform/screen/TFallbackScreenGrabber.h"

#include "platform/screen/TDirectScreenGrabber.h"
#include "platform/screen/TPortalScreenGrabber.h"

TFallbackScreenGrabber::TFallbackScreenGrabber(std::unique_ptr<IScreenGrabber> First,
                                               std::unique_ptr<IScreenGrabber> Second)
    : FFirst(std::move(First))
    , FSecond(std::move(Second))
{
}

void TFallbackScreenGrabber::Grab(std::function<void(TScreenShots)> Done)
{
    // The callback captures this, so the object must outlive a grab that the first grabber answers
    // later.
    FFirst->Grab([this, Done = std::move(Done)](TScreenShots Shots) mutable {
        if (Shots.isEmpty())
            FSecond->Grab(std::move(Done));
        else
            Done(std::move(Shots));
    });
}

std::unique_ptr<IScreenGrabber> TFallbackScreenGrabber::ForDesktop()
{
    return std::make_unique<TFallbackScreenGrabber>(std::make_unique<TDirectScreenGrabber>(),
                                                    std::make_unique<TPortalScreenGrabber>());
}
