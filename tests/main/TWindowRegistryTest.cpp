/*
 * Checks that TWindowRegistry matches keys without regard to case, returns the newest window for a
 * key, and drops windows that are deleted or removed.
 */
#include "ui/main/TWindowRegistry.h"

#include <gtest/gtest.h>

TEST(TWindowRegistryTest, FindsNewestByKeyIgnoringCaseAndForgetsDestroyedWindows)
{
    TWindowRegistry Registry;
    auto* First = new QWidget;
    auto* Second = new QWidget;
    Registry.Add(QStringLiteral("abc"), First);
    Registry.Add(QStringLiteral("ABC"), Second);
    EXPECT_EQ(Registry.Find(QStringLiteral("Abc")), Second);
    EXPECT_EQ(Registry.Find(QStringLiteral("x")), nullptr);
    // Only the delete takes Second out; nothing calls Remove for it, yet Count falls to 1.
    delete Second;
    EXPECT_EQ(Registry.Find(QStringLiteral("abc")), First);
    EXPECT_EQ(Registry.Count(), 1);
    Registry.Remove(First);
    EXPECT_EQ(Registry.Find(QStringLiteral("abc")), nullptr);
    delete First;
}
