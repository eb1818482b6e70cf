#pragma once

#include "format/FontDescriptor.h"

#include <QString>

// Per-room settings of the logged-in user, kept in the user's settings file in a section named
// by the room ID.
class TRoomConfig
{
public:
    bool SendKeyIsEnter = false;
    TChatFont MesFont = DefaultMesFont();
    TChatFont CmdFont = DefaultCmdFont();
    TChatFont NoticeFont = DefaultNoticeFont();

    static TChatFont DefaultMesFont();
    static TChatFont DefaultCmdFont();
    static TChatFont DefaultNoticeFont();

    // Missing keys take the defaults. A stored style flag only ever adds its style: a memo that
    // starts bold stays bold, as the user has no way to have saved it otherwise.
    void LoadRoomConfig(const QString& ConfigFile, int RoomID);
    // False with the reason in Error when the file could not be written; it is left as it was.
    bool SaveRoomConfig(const QString& ConfigFile, int RoomID, QString* Error = nullptr) const;
};
