#pragma once

#include <QByteArray>
#include <QString>

namespace quillon::test {

// The data root every test of this program writes below (notice pages, local pictures); set
// before anything asks PathInfo for a path.
QString HtmlViewDataRoot();

// A small PNG of the given size, for pictures the views load.
QByteArray PngBytes(int Width, int Height, const char* Color = "#3366cc");

} // namespace quillon::test
