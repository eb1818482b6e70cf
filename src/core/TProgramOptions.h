#pragma once

#include <QString>
#include <QStringList>

// What the program's own command line asks for. It is read before the window system is
// touched, so --version and --help answer on a machine without a display. Options it does not
// know are left to Qt (-platform, -style, …).
struct TProgramOptions
{
    bool ShowHelp = false;
    bool ShowVersion = false;
    // The protocol trace, bodies included, into the log and standard error.
    bool Verbose = false;

    // Arguments without the program's name.
    static TProgramOptions Parse(const QStringList& Arguments);
    static QString VersionText();
    static QString HelpText();
};
