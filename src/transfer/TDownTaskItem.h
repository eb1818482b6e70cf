#pragma once

#include <QString>

// One file to fetch over HTTP.
struct TDownTaskItem
{
    QString URL;
    QString SaveName; // local path to write
    // Size the file was announced with; a body longer than this is refused. -1: not known.
    qint64 MaxSize = -1;
};
