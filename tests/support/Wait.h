#pragma once

namespace quillon::test {

// The longest any test waits for one thing to happen. Only a failing test waits this long, as
// every wait ends as soon as its condition holds; it is generous because the sanitizer build
// runs several times slower on a loaded machine.
inline constexpr int WaitMs = 30000;

} // namespace quillon::test
