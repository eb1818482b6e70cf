#pragma once

#include <QtGlobal>

namespace quillon::test {

// The process's peak resident size, for checks that a transfer streams instead of holding a
// file in memory. Starts a fresh measurement and returns the resident size it starts from,
// -1 where the system cannot reset the peak (the caller then skips its check).
qint64 ResetPeakMemory();
// Bytes the peak grew by since the last reset.
qint64 PeakMemoryGrowth(qint64 Start);

// The sanitizer keeps freed memory in quarantine, so under it the peak says nothing about
// streaming.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool PeakMemoryMeaningful = false;
#else
inline constexpr bool PeakMemoryMeaningful = true;
#endif

} // namespace quillon::test
