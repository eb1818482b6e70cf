#pragma once

// Sent on the wire as its ordinal; a received value outside the range is kept as the raw
// number and ignored by the player.
enum TPlayType : int {
    PT_Play = 0,
    PT_Pause = 1,
    PT_Resume = 2,
    PT_Stop = 3,
};

// The kind of entry a room window appends.
enum TInfoType : int {
    IT_PubMes = 0,
    IT_AloneMes = 1,
    IT_ZhiLin = 2,
    IT_Notice = 3,
    IT_UserLogin = 4,
    IT_UserLogout = 5,
};
