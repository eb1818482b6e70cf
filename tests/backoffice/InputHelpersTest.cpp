/*
 * Drives the back-office input helpers through real, shown Qt widgets. The goods picker runs as a
 * modal dialog over a session with seeded t_goods rows. The key filter turns Enter into a focus
 * move and the wheel into a grid row step. The panel helpers check required inputs and lock or
 * unlock a panel. ClickInNextDialog must be armed before Pick, because only a timer that is
 * already running can press buttons inside the modal loop.
 */
#include "BackOfficeFixture.h"
#include "WindowSupport.h"

#include "ui/backoffice/InputPanel.h"
#include "ui/backoffice/TBackOfficeKeyFilter.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/backoffice/TWindowJobs.h"
#include "ui/backoffice/TfrmGoodsPicker.h"
#include "ui/common/TRecordingMessageBoxService.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace quillon::test {
namespace {

// Clicks the given buttons, by caption, in the modal dialog that opens next (once what it
// shows has been read on the worker).
void ClickInNextDialog(QStringList Captions)
{
    // The timer has no parent and polls every 5 ms. The dialog opens only after the worker's read,
    // and it then runs its own event loop, which keeps this timer firing.
    auto* Poll = new QTimer;
    QObject::connect(Poll, &QTimer::timeout, [Poll, Captions] {
        QWidget* Dialog = QApplication::activeModalWidget();
        if (!Dialog)
            return;
        // The timer stops at the first modal widget so the clicks happen only once. deleteLater
        // defers the deletion because the timer's own slot is still running.
        Poll->deleteLater();
        Poll->stop();
        for (const QString& C : Captions) {
            // findChild with a string matches objectName, so each caption must also be the
            // button's object name. A failed ASSERT leaves only this lambda and skips the clicks
            // after it.
            auto* Button = Dialog->findChild<QPushButton*>(C);
            ASSERT_NE(Button, nullptr) << C.toStdString();
            Button->click();
        }
    });
    Poll->start(5);
}

class GoodsPickerTest : public BackOfficeTest
{
protected:
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The goods are inserted in an order that differs from the picker's list, so the tests see
        // the list's own sort.
        for (const auto& [Code, Name, Exchange] : {std::tuple{"RB", "螺纹钢", "上期所"},
                                                   {"AU", "黄金", "上期所"},
                                                   {"M", "豆粕", "大商所"}})
            Exec(QStringLiteral(
                     "INSERT INTO t_goods (TypeEN, Type, Unit, Belong) VALUES (?, ?, '10', ?)"),
                 {QString::fromUtf8(Code), QString::fromUtf8(Name), QString::fromUtf8(Exchange)});
        Session = std::make_unique<TBackOfficeSession>(
            Settings(), nullptr, TBackOfficeViewer{QStringLiteral("admin"), 99, {}});
        ASSERT_TRUE(Connect(*Session));
    }

    // What the picker gives back, with the names shown beside it as "codes|names"; "none"
    // when it gave nothing back.
    QString Pick(const QString& Given)
    {
        QWidget Window;
        TWindowJobs Jobs(*Session, &Window);
        // This stays "none" only if the callback never runs. A confirmed empty choice gives "|".
        QString Result = QStringLiteral("none");
        PickGoodsCodes(Jobs, Given, &Window, [&Result](const QString& Codes, const QString& Names) {
            Result = Codes + QLatin1Char('|') + Names;
        });
        // Waits for the jobs to drain, which covers the read, the dialog closed by the clicks and
        // the callback.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Jobs.IsBusy(); }, WaitMs));
        return Result;
    }

    std::unique_ptr<TBackOfficeSession> Session;
};

TEST_P(GoodsPickerTest, TicksTheGivenCodesAndReturnsTheChoiceInListOrder)
{
    const struct
    {
        QStringList Clicks;
        const char* Given;
        const char* Expected;
    } Cases[] = {
        // The list runs by exchange then code: 上期所 AU, RB, then 大商所 M.
        {{QStringLiteral("确认")}, "m rb, au", "AU,RB,M|黄金,螺纹钢,豆粕"},
        {{QStringLiteral("全选"), QStringLiteral("确认")}, "", "AU,RB,M|黄金,螺纹钢,豆粕"},
        {{QStringLiteral("取消"), QStringLiteral("确认")}, "RB,M", "|"},
        {{QStringLiteral("全选"), QStringLiteral("退出")}, "RB, nosuch", "RB, nosuch|螺纹钢"},
        {{QStringLiteral("确认")}, "nosuch", "|"},
    };
    // Each case arms its own clicks before its Pick. "m rb, au" with 确认 ticks all three regardless
    // of case or separator and returns them in list order. 取消 then 确认 clears the ticks. 退出 returns
    // the given text unchanged, with names only for the codes found.
    for (const auto& C : Cases) {
        ClickInNextDialog(C.Clicks);
        EXPECT_EQ(Pick(QString::fromUtf8(C.Given)), QString::fromUtf8(C.Expected))
            << C.Given << " then " << C.Clicks.join(QLatin1Char(' ')).toStdString();
    }
}

TEST_P(GoodsPickerTest, ReadsGoodsAddedSinceTheLastTime)
{
    ClickInNextDialog({QStringLiteral("全选"), QStringLiteral("确认")});
    EXPECT_EQ(Pick(QString()), QStringLiteral("AU,RB,M|黄金,螺纹钢,豆粕"));
    // CU is added after the first pick and appears between AU and RB in the second, so the goods
    // are read again on each call.
    Exec(QStringLiteral("INSERT INTO t_goods (TypeEN, Type, Unit, Belong) VALUES "
                        "('CU', '铜', '5', '上期所')"));
    ClickInNextDialog({QStringLiteral("全选"), QStringLiteral("确认")});
    EXPECT_EQ(Pick(QString()), QStringLiteral("AU,CU,RB,M|黄金,铜,螺纹钢,豆粕"));
}

QUILLON_BACKOFFICE_ENGINES(GoodsPickerTest);

// A form in the back office's manner: a line, a memo, a combo box, a button and a grid.
struct TForm
{
    // The widgets are created without parents, and the layout hands them to Window as owner.
    // Window is declared first, so it deletes them when it is destroyed.
    explicit TForm(bool BackOffice)
    {
        auto* Layout = new QVBoxLayout(&Window);
        for (QWidget* W : std::initializer_list<QWidget*>{Line, Memo, Combo, Button, Grid})
            Layout->addWidget(W);
        Combo->addItems({QStringLiteral("一"), QStringLiteral("二")});
        // Forty rows overflow the 400-pixel window, which gives the grid a scroll range for the
        // wheel checks.
        Grid->setRowCount(40);
        Grid->setColumnCount(1);
        Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        if (BackOffice)
            TBackOfficeKeyFilter::Install(&Window);
        Window.resize(300, 400);
        Window.show();
        Window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
    }
    void Wheel(int Delta)
    {
        // The event is sent straight to the viewport centre with a vertical angle delta, where 120
        // is one notch. A negative delta steps down, so from row 5 a delta of -120 gives row 6.
        const QPointF At = Grid->viewport()->rect().center();
        QWheelEvent E(At, Grid->viewport()->mapToGlobal(At), QPoint(), QPoint(0, Delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Grid->viewport(), &E);
    }

    QWidget Window;
    QLineEdit* Line = new QLineEdit;
    QPlainTextEdit* Memo = new QPlainTextEdit;
    QComboBox* Combo = new QComboBox;
    QPushButton* Button = new QPushButton(QStringLiteral("保存"));
    QTableWidget* Grid = new QTableWidget;
};

TEST(BackOfficeKeyFilterTest, EnterMovesOnLikeTabOnlyInBackOfficeWindows)
{
    TForm Form(true);
    Form.Line->setFocus();
    // Return in the line, keypad Enter in the memo and Return in the combo each move focus to the
    // next widget in layout order. The memo's Enter adds no line break.
    QTest::keyClick(Form.Line, Qt::Key_Return);
    EXPECT_TRUE(Form.Memo->hasFocus());
    QTest::keyClick(Form.Memo, Qt::Key_Enter);
    EXPECT_TRUE(Form.Combo->hasFocus());
    EXPECT_EQ(Form.Memo->toPlainText(), QString()); // no line break in the memo
    QTest::keyClick(Form.Combo, Qt::Key_Return);
    EXPECT_TRUE(Form.Button->hasFocus());
    // Shift+Enter is not Enter, and it stays the memo's.
    Form.Memo->setFocus();
    QTest::keyClick(Form.Memo, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(Form.Memo->hasFocus());

    TForm Other(false);
    Other.Memo->setFocus();
    QTest::keyClick(Other.Memo, Qt::Key_Return);
    EXPECT_TRUE(Other.Memo->hasFocus());
    EXPECT_EQ(Other.Memo->toPlainText(), QStringLiteral("\n"));
}

TEST(BackOfficeKeyFilterTest, TheWheelStepsTheFocusedGridsRowAndIsSwallowedOtherwise)
{
    TForm Form(true);
    Form.Grid->setFocus();
    Form.Grid->setCurrentCell(5, 0);
    // Two +120 notches step back from row 6 to row 4. With the line focused, -360 neither moves
    // the row nor scrolls.
    Form.Wheel(-120);
    EXPECT_EQ(Form.Grid->currentRow(), 6);
    Form.Wheel(120);
    Form.Wheel(120);
    EXPECT_EQ(Form.Grid->currentRow(), 4);

    Form.Line->setFocus();
    const int Scrolled = Form.Grid->verticalScrollBar()->value();
    Form.Wheel(-360);
    EXPECT_EQ(Form.Grid->currentRow(), 4);
    EXPECT_EQ(Form.Grid->verticalScrollBar()->value(), Scrolled);

    TForm Other(false);
    Other.Line->setFocus();
    Other.Wheel(-360);
    EXPECT_GT(Other.Grid->verticalScrollBar()->value(), 0); // other windows scroll as usual
}

// A panel in the back office's manner: inputs placed on it directly, some of them required,
// and a frame holding one more.
struct TPanel
{
    // Account, Dept, Memo and Nested are required, each with a tooltip hint. Nested sits inside
    // Frame, not on the panel itself.
    TPanel()
    {
        auto* Layout = new QVBoxLayout(&Panel);
        for (QWidget* W :
             std::initializer_list<QWidget*>{Caption, Account, Dept, Memo, Optional, Radio, Frame})
            Layout->addWidget(W);
        auto* Inner = new QVBoxLayout(Frame);
        Inner->addWidget(Nested);
        for (auto [W, Hint] : {std::pair<QWidget*, const char*>{Account, "账号"},
                               {Dept, "部门"},
                               {Memo, "备注"},
                               {Nested, "内层"}}) {
            W->setToolTip(QString::fromUtf8(Hint));
            W->setProperty("required", true);
        }
        // The first Dept item has empty text and data, so index 0 means no department chosen.
        Dept->addItem(QString(), QString());
        Dept->addItem(QStringLiteral("营业部"), QStringLiteral("D01"));
        Panel.show();
        Panel.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Panel));
    }

    QWidget Panel;
    QLabel* Caption = new QLabel(QStringLiteral("账号"));
    QLineEdit* Account = new QLineEdit;
    QComboBox* Dept = new QComboBox;
    QPlainTextEdit* Memo = new QPlainTextEdit;
    QLineEdit* Optional = new QLineEdit;
    QRadioButton* Radio = new QRadioButton(QStringLiteral("男"));
    QWidget* Frame = new QWidget;
    QLineEdit* Nested = new QLineEdit;
};

TEST(InputPanelTest, TheFirstEmptyRequiredInputIsNamedAndFocused)
{
    const struct
    {
        const char* Account;
        int Dept;
        const char* Memo;
        const char* Message; // empty: the check passes
    } Cases[] = {
        {"kehu01", 1, "x", ""},
        {"   ", 1, "x", "账号不能为空！"},
        {"", 0, "", "账号不能为空！"},
        {"kehu01", 0, "x", "部门不能为空！"},
        {"kehu01", 1, " \n ", "备注不能为空！"},
    };
    // Each case gets a fresh panel and a scoped recorder, so the check's box is recorded rather
    // than shown. Text made only of spaces or line breaks counts as empty, and Dept index 0 counts
    // as empty. The first empty input in layout order is named, so the all-empty case reports the
    // account. Nested stays empty throughout, yet the first case passes.
    for (const auto& C : Cases) {
        TRecordingMessageBoxService Boxes;
        TScopedMessageBoxService Scoped(Boxes);
        TPanel P;
        P.Account->setText(QString::fromUtf8(C.Account));
        P.Dept->setCurrentIndex(C.Dept);
        P.Memo->setPlainText(QString::fromUtf8(C.Memo));
        const QString Message = QString::fromUtf8(C.Message);
        EXPECT_EQ(CheckRequiredInputs(&P.Panel), Message.isEmpty()) << C.Message;
        if (Message.isEmpty()) {
            EXPECT_TRUE(Boxes.Entries().isEmpty());
            continue;
        }
        ASSERT_EQ(Boxes.Texts(), QStringList{Message});
        EXPECT_EQ(Boxes.Entries().last().Caption, QStringLiteral("提示"));
        // The cast gives the nested conditional one common pointer type.
        QWidget* Named = Message.startsWith(QStringLiteral("账号")) ? P.Account
                         : Message.startsWith(QStringLiteral("部门"))
                             ? static_cast<QWidget*>(P.Dept)
                             : P.Memo;
        EXPECT_TRUE(Named->hasFocus()) << C.Message;
    }
}

TEST(InputPanelTest, LockingAPanelGreysItsOwnInputsButNotLabelsOrRadioColours)
{
    TPanel P;
    const QColor RadioBase = P.Radio->palette().color(QPalette::Active, QPalette::Base);
    // Locking disables each input and paints its Base grey (192,192,192). The radio is disabled
    // but keeps its palette, the label stays enabled, and Nested is disabled through its frame.
    SetInputPanelEditable(&P.Panel, false);
    for (QWidget* W : std::initializer_list<QWidget*>{P.Account, P.Dept, P.Memo, P.Optional}) {
        EXPECT_FALSE(W->isEnabled());
        EXPECT_EQ(W->palette().color(QPalette::Base), QColor(192, 192, 192));
    }
    EXPECT_FALSE(P.Radio->isEnabled());
    EXPECT_EQ(P.Radio->palette().color(QPalette::Active, QPalette::Base), RadioBase);
    EXPECT_TRUE(P.Caption->isEnabled());
    EXPECT_FALSE(P.Nested->isEnabled()); // through its frame

    // Unlocking enables the inputs and paints their Base white.
    SetInputPanelEditable(&P.Panel, true);
    for (QWidget* W : std::initializer_list<QWidget*>{P.Account, P.Dept, P.Memo, P.Optional}) {
        EXPECT_TRUE(W->isEnabled());
        EXPECT_EQ(W->palette().color(QPalette::Base), QColor(Qt::white));
    }
    EXPECT_TRUE(P.Radio->isEnabled());
    EXPECT_TRUE(P.Nested->isEnabled());
}

} // namespace
} // namespace quillon::test
