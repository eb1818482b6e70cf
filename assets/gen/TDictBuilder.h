#pragma once

#include <QString>

// Builds the local dictionary database (an SQLite file) from a script of SQL statements, each
// ending with ";" at the end of a line; lines starting with "--" are comments. The file is
// built aside and only moved into place once every statement has run, so a failed build
// never leaves a half-filled dictionary behind. Throws std::runtime_error naming the fault.
class TDictBuilder
{
public:
    static void Build(const QString& Script, const QString& TargetFile);
};
