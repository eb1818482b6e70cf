/*
 * Reads the options file once into a shared read-only TIniFile and loads the server and
 * content-limit sections from it. The default constructor uses an empty file name.
 */
#include "core/settings/TOptionsSettings.h"

#include "core/TIniFile.h"

TOptionsSettings::TOptionsSettings() : FIni(std::make_shared<const TIniFile>(QString())) {}

TOptionsSettings TOptionsSettings::Load(const QString& FileName)
{
    TOptionsSettings Options;
    Options.FIni = std::make_shared<const TIniFile>(FileName);
    // The sections are read from the same TIniFile that Ini() later exposes.
    Options.FServer = TServerSettings::Load(*Options.FIni);
    Options.FLimits = TContentLimits::Load(*Options.FIni);
    return Options;
}

QString TOptionsSettings::FileName() const
{
    return FIni->FileName();
}
