#pragma once

// What an upload carries; the ordinals are the ones callers pass around as plain ints. Scoped,
// because the user types already own the unscoped UT_ names.
enum class TUploadType : int
{
    UT_RoomImg = 0, // picture for a room
    UT_ImImg = 1,   // picture for a one-to-one talk
    UT_ShareFile = 2,
};
