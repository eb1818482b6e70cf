/*
 * Checks the module permission editor built from the main menu's modules: which rows it offers in
 * department and in staff mode, and the comma list it writes after ticking, selecting all or none,
 * or leaving.
 */
#include "ui/common/TfrmOption.h"
#include "ui/main/TMainMenus.h"

#include <QDir>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Row tags in the order the editor lists them.
QList<int> Tags(const QList<TModuleRow>& Rows)
{
    QList<int> tags;
    for (const TModuleRow& Row : Rows)
        tags << Row.Tag;
    return tags;
}

TEST(TfrmOption, OffersTheMainMenusModulesAndWritesTheTickedOnes)
{
    QMainWindow window;
    const TMainMenus menus(window);
    // Department mode with an empty outer list and "0,21,88" ticked.
    TfrmOption editor(menus.ModuleItems(), TModuleEditMode::Department, QString(),
                      QStringLiteral("0,21,88"));
    EXPECT_EQ(Tags(editor.Rows()),
              QList<int>({1, 9, 91, 92, 8, 7, 88, 80, 81, 27, 21, 22, 23, 25, 26, 89}));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("权限设置"));
    EXPECT_TRUE(editor.windowFlags() & Qt::WindowStaysOnTopHint);

    editor.show();
    QDir().mkpath(QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots"));
    EXPECT_TRUE(
        editor.grab().save(QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots/TfrmOption.png")));

    editor.lvModule->item(0)->setCheckState(Qt::Checked);
    editor.BtnSave->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // The list keeps the leading 0, then the ticked tags in row order: 1, then 88, then 21, since
    // 88 comes before 21 in the rows.
    EXPECT_EQ(editor.ModuleList(), QStringLiteral("0,1,88,21"));
}

TEST(TfrmOption, StaffModeOffersTheDepartmentsModulesOnly)
{
    QMainWindow window;
    const TMainMenus menus(window);
    // Staff mode offers only the department's modules 21, 23 and 89; tag 1 in the ticked list is
    // not among them.
    TfrmOption editor(menus.ModuleItems(), TModuleEditMode::Staff, QStringLiteral("0,23,21,89"),
                      QStringLiteral("0,23,1"));
    EXPECT_EQ(Tags(editor.Rows()), QList<int>({21, 23, 89}));

    editor.BtnAll->click();
    editor.BtnSave->click();
    EXPECT_EQ(editor.ModuleList(), QStringLiteral("0,21,23,89"));

    TfrmOption cleared(menus.ModuleItems(), TModuleEditMode::Staff, QStringLiteral("0,23"),
                       QStringLiteral("0,23"));
    cleared.BtnNone->click();
    cleared.BtnSave->click();
    // With nothing ticked only the leading 0 remains.
    EXPECT_EQ(cleared.ModuleList(), QStringLiteral("0"));

    TfrmOption left(menus.ModuleItems(), TModuleEditMode::Staff, QStringLiteral("0,23"),
                    QStringLiteral("0,23"));
    left.BtnExit->click();
    EXPECT_EQ(left.result(), QDialog::Rejected);
    // Leaving without saving writes no list at all.
    EXPECT_TRUE(left.ModuleList().isEmpty());
}

} // namespace
