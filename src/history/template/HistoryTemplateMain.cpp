/*
 * Command-line tool that writes an empty history file at the path given as its single argument. It
 * exits with 2 on wrong usage, 1 when the file cannot be written, and 0 on success.
 */
#include "history/THistorySchema.h"

#include <QCoreApplication>
#include <QTextStream>

// Writes the empty history file given as the only argument.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: " << args.value(0) << " <output file>\n";
        return 2;
    }
    QString error;
    if (!THistorySchema::CreateFile(args[1], &error)) {
        err << "cannot write " << args[1] << ": " << error << "\n";
        return 1;
    }
    return 0;
}
