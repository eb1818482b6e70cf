#pragma once

#include <cstddef>
#include <cstdint>

// Fuzz entries for the readers of text that comes from outside: the server's lists, the font
// descriptor, the box message's mask, settings files and stored history rows. Each checks
// what its reader promises, beyond not crashing, and aborts when a promise is broken.

// The list readers; the first byte picks contacts, members, rooms, pictures, shared files or
// music, the rest is the JSON text.
int FuzzListsOne(const uint8_t* Data, size_t Size);
int FuzzFontOne(const uint8_t* Data, size_t Size);
int FuzzBoxMaskOne(const uint8_t* Data, size_t Size);
int FuzzIniOne(const uint8_t* Data, size_t Size);
// Rows of a history page: fields split by 0x1f (nickname, content, font, time), rows by 0x1e.
int FuzzHistoryRowsOne(const uint8_t* Data, size_t Size);
