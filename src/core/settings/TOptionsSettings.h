#pragma once

#include "core/TContentLimits.h"
#include "core/TServerSettings.h"

#include <QString>
#include <memory>

class TIniFile;

// TVOption.ini, the deployment's options: read once as the program starts and handed down as
// a value, so no window, store or client opens the file again. The sections whose types live
// in core are read here; a section typed in a higher layer (the microblog, the back office,
// the information pages, the service addresses) is read from Ini() by its own loader. Copies
// share one read-only text.
class TOptionsSettings
{
public:
    // Every section at its defaults, as for a missing file.
    TOptionsSettings();
    // A missing or unreadable file gives the defaults.
    static TOptionsSettings Load(const QString& FileName);

    QString FileName() const;
    const TIniFile& Ini() const { return *FIni; }

    const TServerSettings& Server() const { return FServer; }
    const TContentLimits& Limits() const { return FLimits; }

private:
    std::shared_ptr<const TIniFile> FIni;
    TServerSettings FServer;
    TContentLimits FLimits;
};
