/*
 * Tests the command-line reader. It knows only --help or -h, --version or -v, and --verbose. Qt's
 * options such as -platform are passed over, names must match exactly, and nothing after "--"
 * counts as an option.
 */
#include "core/TProgramOptions.h"

#include <gtest/gtest.h>

TEST(TProgramOptions, ReadsItsOwnOptionsAndLeavesQtsAlone)
{
    // Each case lists the arguments and which of help, version and verbose they must switch on.
    const struct
    {
        QStringList Arguments;
        bool Help, Version, Verbose;
    } Cases[] = {
        {{}, false, false, false},
        {{"--version"}, false, true, false},
        {{"-v"}, false, true, false},
        {{"-h"}, true, false, false},
        {{"-platform", "xcb", "--help"}, true, false, false},
        {{"--verbose", "-style", "fusion"}, false, false, true},
        // After "--" nothing is an option.
        {{"--", "--version"}, false, false, false},
        {{"--versions"}, false, false, false},
    };
    for (const auto& Case : Cases) {
        const TProgramOptions Options = TProgramOptions::Parse(Case.Arguments);
        const std::string Name = Case.Arguments.join(' ').toStdString();
        EXPECT_EQ(Options.ShowHelp, Case.Help) << Name;
        EXPECT_EQ(Options.ShowVersion, Case.Version) << Name;
        EXPECT_EQ(Options.Verbose, Case.Verbose) << Name;
    }
}

TEST(TProgramOptions, VersionIsTheOneTheBuildStamped)
{
    // QUILLON_TEST_PROJECT_VERSION comes from the build and is joined to the literals around it at
    // compile time, so the version text must begin with the product name and that version.
    EXPECT_TRUE(TProgramOptions::VersionText().startsWith(
        QStringLiteral("Talvero Quillon " QUILLON_TEST_PROJECT_VERSION " ")));
    EXPECT_TRUE(TProgramOptions::HelpText().contains(QStringLiteral("--version")));
}
