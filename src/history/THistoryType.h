#pragma once

// Which part of the history a viewer pages through.
enum THistoryType : int
{
    HT_PubMes = 0,   // a room's public messages
    HT_AloneMes = 1, // a room's private messages involving the user
    HT_ZhiLin = 2,   // a room's trading instructions
    HT_ImMes = 3,    // the talk between the user and one contact
};
