#pragma once

// The settings reader moved below the widgets so the service client can read TVOption.ini
// the same way the windows do; windows that still include it from here keep building.
#include "core/TIniFile.h"
