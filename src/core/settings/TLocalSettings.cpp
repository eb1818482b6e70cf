/*
 * Wraps one TIniFile, owned through a unique pointer; the file name and saving are passed through
 * to it.
 */
#include "core/settings/TLocalSettings.h"

#include "core/TIniFile.h"

TLocalSettings::TLocalSettings(const QString& FileName) : FIni(std::make_unique<TIniFile>(FileName))
{}

TLocalSettings::~TLocalSettings() = default;

QString TLocalSettings::FileName() const
{
    return FIni->FileName();
}

bool TLocalSettings::Save(QString* Error)
{
    return FIni->UpdateFile(Error);
}
