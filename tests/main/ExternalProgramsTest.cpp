/*
 * Checks how external programs are found and started. FindFirstProgram returns the first candidate
 * that resolves to an executable on PATH or as a given path, after trimming spaces.
 * StartCalculator runs it, or else shows one message box naming the candidates and the setting to
 * change. PATH is narrowed to the temporary folder for each test and restored after it.
 */
#include "ui/main/ExternalPrograms.h"
#include "ui/common/TRecordingMessageBoxService.h"

#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using quillon::test::TempDir;

// Programs are looked up on a path made of the test's own folder only.
class ExternalProgramsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only the scripts written into the temporary folder can be found, whatever the machine
        // has installed.
        OldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(Dir.path()));
    }
    void TearDown() override { qputenv("PATH", OldPath); }

    void AddProgram(const QString& Name, bool Executable = true)
    {
        // Each script leaves "<its path>.ran" when run, so the test can prove which program
        // started.
        Dir.write(Name, "#!/bin/sh\necho started > \"$0.ran\"\n");
        if (Executable)
            QFile(Dir.file(Name))
                .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    TempDir Dir;
    QByteArray OldPath;
    TRecordingMessageBoxService Boxes;
};

TEST_F(ExternalProgramsTest, TheFirstCalculatorFoundRunsAndNoneGivesAClearBox)
{
    // idle-calc exists but is not executable, so every lookup must skip it.
    AddProgram(QStringLiteral("idle-calc"), false);
    AddProgram(QStringLiteral("desk-calc"));
    AddProgram(QStringLiteral("other-calc"));
    const struct
    {
        QStringList Candidates;
        QString Found;
    } cases[] = {
        {{"gone-calc", " desk-calc ", "other-calc"}, "desk-calc"},
        {{"idle-calc", "other-calc"}, "other-calc"},
        {{Dir.file("other-calc")}, Dir.file("other-calc")},
        {{"gone-calc", "", Dir.file("idle-calc")}, ""},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindFirstProgram(c.Candidates), c.Found) << c.Candidates.join(',').toStdString();

    EXPECT_TRUE(StartCalculator({QStringLiteral("gone-calc"), QStringLiteral("desk-calc")}, Boxes));
    // The program starts detached from the test, so the test waits up to ten seconds for its
    // marker file.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QFileInfo::exists(Dir.file("desk-calc.ran")); }, 10000));
    EXPECT_TRUE(Boxes.Entries().isEmpty());

    EXPECT_FALSE(
        StartCalculator({QStringLiteral("gone-calc"), QStringLiteral("idle-calc")}, Boxes));
    ASSERT_EQ(Boxes.Texts().size(), 1);
    // The box lists every candidate tried and names the section and key where calculators are
    // configured.
    EXPECT_TRUE(Boxes.Texts()[0].contains(QStringLiteral("gone-calc、idle-calc")));
    EXPECT_TRUE(Boxes.Texts()[0].contains(QStringLiteral("[Programs] Calculators")));
}

} // namespace
