#pragma once

#include <QString>

// One file to fetch over HTTP.
struct TDownTaskItem
{
    QString URL;
    QString SaveName; // local path to write
};
