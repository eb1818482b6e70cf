/*
 * Tests the comma-separated module lists. A lookup matches whole numbers only, and the rows
 * offered to the editor depend on the mode. In Department mode every item is offered except tag 0
 * and the "-" separator. In Staff mode only the items already in the department's list are
 * offered, in the order of the items. Whatever is ticked, the written list starts with 0.
 */
#include "core/ModuleList.h"

#include <gtest/gtest.h>

namespace {

TEST(ModuleList, MatchesWholeItemsOnly)
{
    EXPECT_TRUE(ModuleListContains(QStringLiteral("0,21,88"), 21));
    EXPECT_TRUE(ModuleListContains(QStringLiteral("0,21,88"), 0));
    // A blank after the comma is tolerated.
    EXPECT_TRUE(ModuleListContains(QStringLiteral("0, 21"), 21));
    // "210" contains the digits 21 but is another item, so a plain substring search would give the
    // wrong answer.
    EXPECT_FALSE(ModuleListContains(QStringLiteral("0,210"), 21));
    EXPECT_FALSE(ModuleListContains(QString(), 0));
}

TEST(ModuleList, EditorRowsFollowTheModeAndTheWrittenListStartsWithZero)
{
    const QList<TModuleItem> items = {{"修改密码", 0},  {"用户管理", 1},  {"-", 5},
                                      {"客户管理", 21}, {"专家管理", 23}, {"管理我的共享文件", 89}};
    // Reduces each row to its tag and ticked state, so whole row lists can be compared against the
    // expected pairs.
    const auto tags = [](const QList<TModuleRow>& Rows) {
        QList<std::pair<int, bool>> out;
        for (const TModuleRow& Row : Rows)
            out.append({Row.Tag, Row.Ticked});
        return out;
    };
    // Each case gives the mode, the department list, the list being edited, the expected rows and
    // the written result. For example, in Staff mode with department "0,23,21" and edited
    // "0,23,1", rows 21 and 23 are offered, 1 is dropped because the department lacks it, only 23
    // is ticked, and "0,23" is written.
    const struct
    {
        TModuleEditMode Mode;
        const char* Department;
        const char* Edited;
        QList<std::pair<int, bool>> Rows;
        const char* Written;
    } cases[] = {
        {TModuleEditMode::Department,
         "",
         "0,21,89",
         {{1, false}, {21, true}, {23, false}, {89, true}},
         "0,21,89"},
        {TModuleEditMode::Department,
         "",
         "",
         {{1, false}, {21, false}, {23, false}, {89, false}},
         "0"},
        {TModuleEditMode::Staff, "0,23,21", "0,23,1", {{21, false}, {23, true}}, "0,23"},
        {TModuleEditMode::Staff, "", "0,21", {}, "0"},
    };
    for (const auto& c : cases) {
        const QList<TModuleRow> rows = ModuleEditorRows(
            items, c.Mode, QString::fromUtf8(c.Department), QString::fromUtf8(c.Edited));
        EXPECT_EQ(tags(rows), c.Rows) << c.Edited;
        EXPECT_EQ(WriteModuleList(rows), QString::fromUtf8(c.Written)) << c.Edited;
    }
}

} // namespace
