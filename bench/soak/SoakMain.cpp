// bench_soak [--minutes N] [--slice M]: the soak of SoakRun.h for N minutes (30), reporting
// every M minutes (5). Run it under a display (xvfb-run) and nice'd: it keeps a core busy.
#include "SoakRun.h"

#include <QCommandLineParser>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    TSoakApplication App(argc, argv);
    ::testing::InitGoogleTest(&argc, argv); // the fixture's checks report through it
    QCommandLineParser Parser;
    const QCommandLineOption Minutes("minutes", "How long to run (default 30).", "N", "30");
    const QCommandLineOption Slice("slice", "Minutes per reported slice (default 5).", "M", "5");
    Parser.addOptions({Minutes, Slice});
    Parser.addHelpOption();
    Parser.process(App);
    TSoakRun::TOptions Options;
    Options.Minutes = Parser.value(Minutes).toDouble();
    Options.SliceMinutes = Parser.value(Slice).toDouble();
    if (Options.Minutes <= 0 || Options.SliceMinutes <= 0) {
        QTextStream(stderr) << "--minutes and --slice need positive numbers\n";
        return 2;
    }
    QTextStream Out(stdout);
    TSoakRun Soak(Options, Out);
    return Soak.Run();
}
