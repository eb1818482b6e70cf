#pragma once

#include <QString>
#include <memory>

class TIniFile;

// Local.ini, what this computer keeps between runs (the login form's fields, the course
// folder, the trade model's parameters): read once as the program starts and shared by
// reference, as several windows write it and each must see the others' changes. A writer
// changes Ini() and calls Save; nothing reaches the disk before.
class TLocalSettings
{
public:
    explicit TLocalSettings(const QString& FileName);
    // Changes not yet saved are written here, as a last chance.
    ~TLocalSettings();
    TLocalSettings(const TLocalSettings&) = delete;
    TLocalSettings& operator=(const TLocalSettings&) = delete;

    QString FileName() const;
    const TIniFile& Ini() const { return *FIni; }
    TIniFile& Ini() { return *FIni; }

    // Writes the whole file beside the old one and renames it over, so a failure leaves the
    // old file whole. False with the reason in Error when it could not be written; the
    // changes stay for the next Save.
    bool Save(QString* Error = nullptr);

private:
    std::unique_ptr<TIniFile> FIni;
};
