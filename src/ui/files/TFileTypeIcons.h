#pragma once

#include <QIcon>

// The small file-type pictures of the shared-files list, by the index FileIconIndex gives:
// a page with a coloured band and a short label, drawn once.
const QIcon& FileTypeIcon(int Index);
