/*
 * Exercises TfrmTrade, the futures money-management window, through its public entry points and
 * its named child widgets. The fixture writes a Local.ini of trade parameters and wraps it in
 * TLocalSettings. It builds TDeps from the installed goods dictionary, a recording message-box
 * service, an optional window port for terminals and a clock returning the fixture's Now, so
 * titles and alarm times are fixed. Tests open windows from a room instruction or from the menu,
 * then type, paste and move focus as a user would. They then read fields, message boxes, the INI
 * file, fake terminal windows and the clipboard.
 */
#include "ui/tools/TfrmTrade.h"
#include "core/TIniFile.h"
#include "core/settings/TLocalSettings.h"
#include "support/FakeWindowTree.h"
#include "support/TempDir.h"
#include "ui/common/TRecordingMessageBoxService.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {
using quillon::test::TempDir;

// This is the dictionary the build installs beside the test binary, and goods codes such as rb
// come from it.
const QString InstalledDictionary = QStringLiteral(QUILLON_TEST_BIN_DIR "/Data/Dict.mdb");
// A room instruction made of comma-separated name=value pairs ending in the action word, which
// OpenFromInstruction parses into the trade fields.
const QString RoomHidden =
    QStringLiteral("交易品种代码=rb,交易品种=螺纹钢,交易单位=10,合约=2405,仓位=30,"
                   "进场点=3500,止损点=3480,止盈点=3560,开仓");

class TfrmTradeTest : public ::testing::Test
{
protected:
    TfrmTradeTest()
    {
        // With Captial=100000, Scale=1, Scale2=2, Time=40 and Unit=5, these values feed the
        // computed fields checked in the first test.
        Dir.write("Local.ini",
                  QStringLiteral("[TradeParam]\nUserName=zhang\nAppNo=8001\nCaptial=100000\n"
                                 "Scale=1\nScale2=2\nTime=40\nTypeEN=cu\nType=铜\nUnit=5\n")
                      .toUtf8());
        Local = std::make_unique<TLocalSettings>(Dir.file("Local.ini"));
    }

    TfrmTrade::TDeps Deps(const QString& Modules = QStringLiteral("0,81"))
    {
        // The values follow the order of the TDeps members. The clock lambda reads Now on every
        // call, so a test moves time by assigning Now.
        return {InstalledDictionary, Local.get(),           Modules, &Boxes,
                Terminals,           [this] { return Now; }};
    }

    template <typename T> T* Child(TfrmTrade* Window, const char* Name)
    {
        return Window->findChild<T*>(QLatin1String(Name));
    }

    TempDir Dir;
    std::unique_ptr<TLocalSettings> Local;
    TRecordingMessageBoxService Boxes;
    // Null means no terminal windows are searched, and the orders test points it at a fake
    // desktop.
    IWindowPort* Terminals = nullptr;
    QDateTime Now{QDate(2026, 12, 16), QTime(9, 30, 20)};
};

TEST_F(TfrmTradeTest, AnInstructionOpensAComputedModelTitledWithItsRoom)
{
    QPointer<TfrmTrade> Window =
        TfrmTrade::OpenFromInstruction(Deps(), RoomHidden, QStringLiteral("黄金课堂"));
    EXPECT_EQ(Window->windowTitle(),
              QStringLiteral("期货资金管理模型   来自【黄金课堂】的交易指令2026/12/16 9:30:20"));
    EXPECT_EQ(Child<QComboBox>(Window, "dblcGoods")->currentText(), "rb");
    EXPECT_EQ(Child<QLineEdit>(Window, "edGoods")->text(), QStringLiteral("螺纹钢"));
    // edX is the distance from entry to stop, 3500 - 3480 = 20. The expected 3540 equals 3500 + 20
    // × 2 with Scale2=2, and the 5 lots equal 100000 × 1% ÷ (20 × unit 10).
    EXPECT_EQ(Child<QLineEdit>(Window, "edX")->text(), "20");
    EXPECT_EQ(Child<QLineEdit>(Window, "edQuit2")->text(), "3540");
    EXPECT_EQ(Child<QLineEdit>(Window, "edNum")->text(), "5");
    // 10:10 is Now (9:30:20) plus Time=40 minutes, shown without seconds.
    EXPECT_EQ(Child<QLineEdit>(Window, "edQuit3")->text(), "10:10");
    EXPECT_EQ(
        Child<QLineEdit>(Window, "edZhiLin")->text(),
        QStringLiteral("螺纹钢，rb2405，进场点：3500，止损点：3480，止盈点：3560，开仓手数：5"));
    EXPECT_EQ(Child<QLineEdit>(Window, "edAppNo")->text(), "8001");
    EXPECT_TRUE(Child<QPushButton>(Window, "btnGo")->isEnabled());
    EXPECT_TRUE(Boxes.Entries().isEmpty());
    // The first window is placed at the top-left of the available screen area.
    EXPECT_EQ(Window->pos(), Window->screen()->availableGeometry().topLeft());

    QDir().mkpath(QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots"));
    EXPECT_TRUE(
        Window->grab().save(QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots/TfrmTrade.png")));

    // Several at once; each closes on its own.
    QPointer<TfrmTrade> Second = TfrmTrade::OpenFromMenu(Deps(QStringLiteral("0,21")));
    EXPECT_EQ(Second->windowTitle(), QStringLiteral("期货资金管理模型 2026/12/16 9:30:20"));
    EXPECT_EQ(Child<QLineEdit>(Second, "edGoods")->text(), QStringLiteral("铜"));
    EXPECT_TRUE(Child<QLineEdit>(Second, "edGo")->text().isEmpty());
    EXPECT_FALSE(Child<QPushButton>(Second, "btnGo")->isEnabled());
    Window->close();
    // QPointer goes null only once the window is destroyed, so close must delete it, and closing
    // the first leaves the second alive.
    QTRY_VERIFY(Window.isNull());
    EXPECT_FALSE(Second.isNull());
    Second->close();
    QTRY_VERIFY(Second.isNull());
}

TEST_F(TfrmTradeTest, TypedInputFollowsTheBoxRules)
{
    QPointer<TfrmTrade> Window = TfrmTrade::OpenFromMenu(Deps());
    QApplication::setActiveWindow(Window);
    auto* Entry = Child<QLineEdit>(Window, "edGo");
    auto* Stop = Child<QLineEdit>(Window, "edGoQuit");
    auto* ProfitScale = Child<QLineEdit>(Window, "edScale2");
    // The letter is refused as typed, leaving 3500, and one box asks for a number.
    QTest::keyClicks(Entry, "35a00");
    EXPECT_EQ(Entry->text(), "3500");
    EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("请输入数字！")});
    QTest::keyClicks(Stop, "3450");
    // Typing the stop recomputes edX at once: 3500 - 3450 = 50.
    EXPECT_EQ(Child<QLineEdit>(Window, "edX")->text(), "50");

    Boxes.Clear();
    ProfitScale->setFocus();
    // A profit scale of 150 is checked only when focus leaves the box. It is then reset to 1 with
    // a box saying it cannot exceed 100%, and edScale keeps its 1 from Local.ini.
    ProfitScale->setText("150");
    Stop->setFocus();
    QTRY_COMPARE(ProfitScale->text(), QStringLiteral("1"));
    EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("止盈系数不能超过100%！")});
    EXPECT_EQ(Child<QLineEdit>(Window, "edScale")->text(), "1");

    // A failing step is reported and what came before it stays.
    Child<QLineEdit>(Window, "edCaptial")->setText("1..0");
    Boxes.Clear();
    Window->Run();
    EXPECT_EQ(Child<QLineEdit>(Window, "edQuit2")->text(), "3550");
    EXPECT_TRUE(Child<QLineEdit>(Window, "edZhiLin")->text().isEmpty());
    ASSERT_EQ(Boxes.Entries().size(), 1);
    EXPECT_TRUE(Boxes.Entries().first().Text.contains("1..0"));

    // ClearTrade empties trade fields such as entry and take-profit but keeps the account number.
    Window->ClearTrade();
    EXPECT_TRUE(Entry->text().isEmpty() && Child<QLineEdit>(Window, "edQuit2")->text().isEmpty());
    EXPECT_EQ(Child<QLineEdit>(Window, "edAppNo")->text(), "8001");
    Window->close();
}

// The rule is on what the box would hold: editing keys always work, and a paste or an input
// method's commit is held to it like a key.
TEST_F(TfrmTradeTest, EditingKeysPastesAndInputMethodsAreHeldToTheNumberRule)
{
    QPointer<TfrmTrade> Window = TfrmTrade::OpenFromMenu(Deps());
    QApplication::setActiveWindow(Window);
    auto* Entry = Child<QLineEdit>(Window, "edGo");
    Entry->setFocus();
    // Home then Delete removes the 3, and End then Backspace removes the last 0, leaving 50 with
    // no box, because editing keys are always allowed.
    QTest::keyClicks(Entry, "3500");
    QTest::keyClick(Entry, Qt::Key_Home);
    QTest::keyClick(Entry, Qt::Key_Delete);
    QTest::keyClick(Entry, Qt::Key_End);
    QTest::keyClick(Entry, Qt::Key_Backspace);
    EXPECT_EQ(Entry->text(), "50");
    EXPECT_TRUE(Boxes.Entries().isEmpty()) << Boxes.Texts().join(u'|').toStdString();

    const struct
    {
        const char* Pasted;
        const char* After;
        int Boxes;
    } Pastes[] = {{"12a", "50", 1}, {"3 4", "50", 1}, {"12.5", "5012.5", 0}};
    for (const auto& P : Pastes) {
        Boxes.Clear();
        QApplication::clipboard()->setText(QString::fromUtf8(P.Pasted));
        QTest::keyClick(Entry, Qt::Key_End);
        QTest::keySequence(Entry, QKeySequence::Paste);
        EXPECT_EQ(Entry->text(), QString::fromUtf8(P.After)) << P.Pasted;
        EXPECT_EQ(Boxes.Entries().size(), P.Boxes) << P.Pasted;
        Entry->setText("50");
    }

    // The input method is turned off for the box, yet a commit event sent anyway is still checked,
    // and full-width digits are refused like any other characters.
    EXPECT_FALSE(Entry->testAttribute(Qt::WA_InputMethodEnabled));
    Boxes.Clear();
    QInputMethodEvent Commit;
    Commit.setCommitString(QStringLiteral("３５００"));
    QApplication::sendEvent(Entry, &Commit);
    EXPECT_EQ(Entry->text(), "50");
    EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("请输入数字！")});
    Window->close();
}

// The leave rules run when the user goes on to another control of the window, not when another
// window or a message box takes the focus.
TEST_F(TfrmTradeTest, LeavingABoxRunsItsRulesOnlyForAnotherControlOfTheWindow)
{
    QPointer<TfrmTrade> Window = TfrmTrade::OpenFromMenu(Deps());
    QApplication::setActiveWindow(Window);
    auto* ProfitScale = Child<QLineEdit>(Window, "edScale2");
    auto* Stop = Child<QLineEdit>(Window, "edGoQuit");
    QWidget Elsewhere;
    Elsewhere.setFocusPolicy(Qt::StrongFocus);
    // A real box takes the focus while it is shown, and gives it back.
    Boxes.OnShown = [&](const TRecordingMessageBoxService::TEntry&) {
        QWidget* Had = QApplication::focusWidget();
        QWidget Box;
        Box.setFocusPolicy(Qt::StrongFocus);
        Box.show();
        QApplication::setActiveWindow(&Box);
        Box.setFocus();
        QApplication::setActiveWindow(Window);
        if (Had)
            Had->setFocus();
    };

    ProfitScale->setFocus();
    ProfitScale->setText("150");
    // The letter is refused, and the box's focus round trip did not reset 150 to 1.
    QTest::keyClick(ProfitScale, Qt::Key_A);
    EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("请输入数字！")});
    EXPECT_EQ(ProfitScale->text(), "150");

    // Moving to another top-level window and back also leaves 150 in place and adds no box.
    Elsewhere.show();
    QApplication::setActiveWindow(&Elsewhere);
    Elsewhere.setFocus();
    EXPECT_EQ(QApplication::focusWidget(), &Elsewhere);
    QApplication::setActiveWindow(Window);
    ProfitScale->setFocus();
    EXPECT_EQ(ProfitScale->text(), "150");
    EXPECT_EQ(Boxes.Entries().size(), 1);

    // Only a move to another control of the same window runs the leave rule, which gives the
    // second box.
    Stop->setFocus();
    EXPECT_EQ(ProfitScale->text(), "1");
    EXPECT_EQ(Boxes.Texts(), (QStringList{QStringLiteral("请输入数字！"),
                                          QStringLiteral("止盈系数不能超过100%！")}));
    Window->close();
}

TEST_F(TfrmTradeTest, OrdersGoToMatchingTerminalsOrToTheClipboard)
{
    FakeWindowTree Desktop;
    TWindowHandle Code, Price, Lots, Kind, Direction;
    // The fake terminal's title carries account 8001, matching AppNo in Local.ini, and the five
    // handles receive the controls PlaceOrder fills.
    Desktop.AddTerminal(u"期货交易终端 8001", &Code, &Price, &Lots, &Kind, &Direction);
    Terminals = &Desktop;
    TfrmTrade* Window = TfrmTrade::OpenFromInstruction(Deps(), RoomHidden, QStringLiteral("课堂"));
    Window->PlaceOrder();
    // The code is the goods code followed by the contract, the price is the entry, and the lots
    // come from the computed count.
    EXPECT_EQ(Desktop.Window(Code).Text, u"rb2405");
    EXPECT_EQ(Desktop.Window(Price).Text, u"3500");
    EXPECT_EQ(Desktop.Window(Lots).Text, u"5");
    EXPECT_EQ(Desktop.Window(Direction).Selected, 0);
    // One box asks the user to activate the account and confirm in the terminal.
    EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral(
                                 "[8001]账号下单准备中，请激活该账号点击确认后正式下单！")});
    Window->close();

    Terminals = nullptr;
    Boxes.Clear();
    QApplication::clipboard()->clear();
    Window = TfrmTrade::OpenFromInstruction(Deps(), RoomHidden, QStringLiteral("课堂"));
    // With no terminal found, the one box reports it. The queued true answer accepts the offer,
    // and the instruction text is then expected on the clipboard.
    Boxes.Answers = {true};
    Window->PlaceOrder();
    ASSERT_EQ(Boxes.Entries().size(), 1);
    EXPECT_TRUE(Boxes.Entries().first().Text.contains(QStringLiteral("没有找到")));
    EXPECT_EQ(QApplication::clipboard()->text(), Child<QLineEdit>(Window, "edZhiLin")->text());
    Window->close();
}

TEST_F(TfrmTradeTest, SettingsAreSavedBesideTheOtherKeysAndAMissingDictionaryIsReported)
{
    TfrmTrade* Window = TfrmTrade::OpenFromMenu(Deps());
    Child<QLineEdit>(Window, "edCaptial")->setText("250000");
    Child<QLineEdit>(Window, "edHeyue")->setText("2409");
    // Saving rewrites the trade keys, while UserName written by the fixture stays in the file.
    Window->SaveSettings();
    EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("保存成功！")});
    Window->close();
    {
        TIniFile Ini(Dir.file("Local.ini"));
        EXPECT_EQ(Ini.ReadString("TradeParam", "Captial"), "250000");
        EXPECT_EQ(Ini.ReadString("TradeParam", "Heyue"), "2409");
        EXPECT_EQ(Ini.ReadString("TradeParam", "UserName"), "zhang");
    }

    Boxes.Clear();
    TfrmTrade::TDeps NoDictionary = Deps();
    NoDictionary.DictFile = Dir.file("missing.mdb");
    // A missing dictionary is reported once with the file name. The window still opens, with an
    // empty goods list and no capital loaded.
    Window = TfrmTrade::OpenFromMenu(NoDictionary);
    ASSERT_EQ(Boxes.Entries().size(), 1);
    EXPECT_TRUE(Boxes.Entries().first().Text.contains("missing.mdb"));
    EXPECT_TRUE(Child<QLineEdit>(Window, "edCaptial")->text().isEmpty());
    EXPECT_EQ(Child<QComboBox>(Window, "dblcGoods")->count(), 0);
    Window->close();
}

TEST_F(TfrmTradeTest, TheTakeProfitAlarmSoundsOnce)
{
    TfrmTrade* Window = TfrmTrade::OpenFromInstruction(Deps(), RoomHidden, QStringLiteral("课堂"));
    ASSERT_EQ(Child<QLineEdit>(Window, "edQuit3")->text(), "10:10");
    // Moving the clock one second past 10:10 triggers the take-profit box, and the 1.5 s wait then
    // shows it is not repeated.
    Now = QDateTime(Now.date(), QTime(10, 10, 1));
    QTRY_COMPARE(Boxes.Texts(), QStringList{QStringLiteral("止盈时间已到，请尽快平仓止盈！")});
    QTest::qWait(1500);
    EXPECT_EQ(Boxes.Entries().size(), 1);
    Window->close();
}
} // namespace
