#include "core/TStallProbe.h"
#include "core/TIniFile.h"
#include "support/TempDir.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

using quillon::test::TempDir;

namespace {

QStringList Logged;

void Record(QtMsgType, const QMessageLogContext&, const QString& Text)
{
    Logged << Text;
}

// Keeps the event loop from running, as a slow handler on the GUI thread would.
void Block(int Ms)
{
    QElapsedTimer Clock;
    Clock.start();
    while (Clock.elapsed() < Ms)
        QThread::usleep(1000);
}

TEST(TStallProbe, MeasuresTheLongestStallAndLogsThoseOverItsThreshold)
{
    TStallProbe Probe;
    Probe.SetLogThresholdMs(50);
    QTest::qWait(50);
    Logged.clear();
    const QtMessageHandler Previous = qInstallMessageHandler(Record);
    Block(30);
    QTest::qWait(30);
    const bool ShortOneLogged = !Logged.filter(QStringLiteral("stalled")).isEmpty();
    Block(150);
    QTest::qWait(30);
    qInstallMessageHandler(Previous);

    EXPECT_FALSE(ShortOneLogged);
    EXPECT_GE(Probe.LongestStallMs(), 120);
    EXPECT_LT(Probe.LongestStallMs(), 1000);
    EXPECT_EQ(Logged.filter(QStringLiteral("stalled")).size(), 1)
        << Logged.join('\n').toStdString();
    Probe.ResetLongest();
    QTest::qWait(30);
    EXPECT_LT(Probe.LongestStallMs(), 50);
}

TEST(TStallProbe, StartsOnlyWhenTheUserAskedForIt)
{
    TempDir Dir;
    QObject Owner;
    Dir.write("TVOption.ini", "[Debug]\nLogStalls=0\n");
    EXPECT_EQ(TStallProbe::StartIfAsked(TIniFile(Dir.file("TVOption.ini")), &Owner), nullptr);
    Dir.write("TVOption.ini", "[debug]\nlogstalls=1\n");
    EXPECT_NE(TStallProbe::StartIfAsked(TIniFile(Dir.file("TVOption.ini")), &Owner), nullptr);
}

} // namespace
