#pragma once

#include <cstddef>
#include <cstdint>

// One fuzz input through everything a server's bytes reach: framing with the size cap, the
// code page, the envelope, the inner object, every dispatch branch with every handler set,
// and the readers of the JSON texts the handlers receive. Needs a QCoreApplication.
int FuzzDispatchOne(const uint8_t* Data, size_t Size);
