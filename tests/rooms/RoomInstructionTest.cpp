// Trading instructions in a room window: the formatting dialog, sending with its notice,
// receiving with the box teaser and the hand-off to the trading model, and the box button.
#include "RoomHallFixture.h"
#include "platform/htmlview/HtmlView.h"
#include "ui/common/TRecordingMessageBoxService.h"
#include "ui/rooms/TfrmChat.h"
#include "ui/rooms/TfrmCreateZhiLin.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace quillon::test;

namespace {

// Rows for the dialog's code list. Index 0, code au, fills the read-only name field with 黄金 and
// adds its trading unit 1000 to the hidden string.
const QList<TGoodsRow> Goods = {
    {QStringLiteral("au"), QStringLiteral("黄金"), QStringLiteral("1000"), QStringLiteral("上海")},
    {QStringLiteral("m"), QStringLiteral("豆粕"), QStringLiteral("10"), QStringLiteral("大连")}};

QString Shots()
{
    // Made on every call, so any test can save a screenshot first.
    const QString dir = QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots");
    QDir().mkpath(dir);
    return dir;
}

// Runs Act on the formatting dialog once the window has opened it.
void WithFormattingDialog(TfrmChat& Room, const std::function<void(TfrmCreateZhiLin&)>& Act)
{
    // Same pattern as the music dialog: queued with zero delay so it runs once FormatInstruction
    // has opened the dialog, and rejects whatever Act leaves open.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<TfrmCreateZhiLin*>(w); dialog && dialog->isVisible()) {
                Act(*dialog);
                if (dialog->isVisible())
                    dialog->reject();
            }
    });
    Room.FormatInstruction();
}

// Enter in a field of the shown dialog takes one path: a refused instruction is reported once,
// a good one is produced once.
TEST(CreateZhiLinDialog, EnterInAnyFieldGeneratesExactlyOnce)
{
    TRecordingMessageBoxService boxes;
    TScopedMessageBoxService scoped(boxes);
    TfrmCreateZhiLin dialog(Goods);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.CbbCode()->setCurrentIndex(0);
    dialog.EdtStop()->setText(QStringLiteral("3450"));
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    const std::pair<const char*, QLineEdit*> fields[] = {
        {"contract", dialog.EdtContract()}, {"position", dialog.EdtPosition()},
        {"entry", dialog.EdtEntry()},       {"stop", dialog.EdtStop()},
        {"target", dialog.EdtTarget()},
    };
    for (const auto& [name, field] : fields) {
        SCOPED_TRACE(name);
        boxes.Clear();
        // The entry is reset to "35 00" before each press, so Enter in every field is refused: one
        // box per press, the dialog stays up, and nothing is accepted.
        dialog.EdtEntry()->setText(QStringLiteral("35 00"));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(boxes.Entries().size(), 1);
        EXPECT_TRUE(dialog.isVisible());
    }
    EXPECT_EQ(accepted.count(), 0);

    boxes.Clear();
    dialog.EdtEntry()->setText(QStringLiteral("3500"));
    // The keypad Enter key generates too, once the entry is a valid number.
    QTest::keyClick(dialog.EdtTarget(), Qt::Key_Enter);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_TRUE(boxes.Entries().isEmpty());
}

// The labels read as the trading desk writes them, without trailing colons.
TEST(CreateZhiLinDialog, LabelsAreTheFieldNamesAlone)
{
    // Labels are checked as text only; the dialog is never shown.
    TfrmCreateZhiLin dialog(Goods);
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    for (const char* name : {"交易合约", "仓位", "进场点", "止损点", "止盈点", "%"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(name))) << name;
    for (const QString& text : labels)
        EXPECT_FALSE(text.endsWith(QStringLiteral("：")) || text.endsWith(u':'))
            << text.toStdString();
}

class RoomInstructionTest : public HallTest
{
protected:
    // Opens a hall with a single room 1, enters its row and injects the 10005 entry reply. Sent is
    // drained so the test sees only the requests that follow. Belong overrides the room's
    // organisation.
    TfrmChat* EnterAs(const QString& UserID, int UserType, const QString& Belong = "0101")
    {
        QJsonObject room = RoomJson(1, QStringLiteral("【期货】课堂"), false);
        room["belong"] = Belong;
        Open(UserID, UserType, {room});
        Hall->EnterRoomRow(0);
        Receive(10005, {{"ok", true}, {"roomid", 1}, {"userid", UserID}, {"usertype", UserType}});
        Sent();
        return Hall->FindRoomForm(1);
    }

    void ReceiveOrder(const QString& Content, int Flag, const QString& Hide = {},
                      bool IsHistory = false)
    {
        // A 10007 room message from the room's creator. flag, hidestr and Ishistory are the fields
        // the tests vary, and the key spellings follow the server.
        Receive(10007, {{"roomid", 1},
                        {"deptid", "D01"},
                        {"fromuser", "teacher"},
                        {"createdate", "2026-12-16 10:00:00"},
                        {"content", Content},
                        {"font", ""},
                        {"hidestr", Hide},
                        {"Ishistory", IsHistory},
                        {"flag", Flag}});
    }
};

} // namespace

TEST(CreateZhiLinDialog, TakesOnlyDigitsAndEnterGenerates)
{
    TfrmCreateZhiLin dialog(Goods);
    dialog.show();
    // The defaults are position 30 and the open radio checked. Picking index 0 fills the name and
    // locks it.
    EXPECT_EQ(dialog.EdtPosition()->text(), QStringLiteral("30"));
    EXPECT_TRUE(dialog.RbOpen()->isChecked());
    dialog.CbbCode()->setCurrentIndex(0);
    EXPECT_EQ(dialog.EdtName()->text(), QStringLiteral("黄金"));
    EXPECT_TRUE(dialog.EdtName()->isReadOnly());

    QTest::keyClicks(dialog.EdtEntry(), QStringLiteral("35a0.0-12345678"));
    // Only digits pass, and at most ten: "35a0.0-12345678" keeps 3,5,0,0,1,2,3,4,5,6 →
    // "3500123456".
    EXPECT_EQ(dialog.EdtEntry()->text(), QStringLiteral("3500123456")) << "digits only, ten at most";
    dialog.EdtEntry()->setText(QStringLiteral("3500"));
    dialog.EdtStop()->setText(QStringLiteral("3450"));
    dialog.EdtTarget()->setText(QStringLiteral("3600"));
    EXPECT_TRUE(dialog.grab().save(Shots() + QStringLiteral("/zhilin-dialog.png")));
    QTest::keyClick(dialog.EdtTarget(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // With no contract typed, the visible text has no 合约 part; compare the 2406 case below, where
    // one appears after the name.
    EXPECT_EQ(dialog.Result().ZhiLin,
              QStringLiteral("黄金,仓位:30%,进场点:3500,止损点:3450,止盈点:3600,多头,开仓"));
    EXPECT_TRUE(dialog.Result().HeYue.startsWith(QStringLiteral("交易品种代码=au,交易品种=黄金,交易单位=1000,")));
}

TEST_F(RoomInstructionTest, FormattedInstructionGoesOutWithItsHiddenStringAndNotice)
{
    TfrmChat* form = EnterAs(QStringLiteral("teacher"), 2);
    ASSERT_NE(form, nullptr);
    WithFormattingDialog(*form, [](TfrmCreateZhiLin& d) {
        d.CbbCode()->setCurrentIndex(d.CbbCode()->findText(QStringLiteral("au")));
        d.EdtContract()->setText(QStringLiteral("2406"));
        d.EdtEntry()->setText(QStringLiteral("3450"));
        d.EdtStop()->setText(QStringLiteral("3500"));
        d.RbClose()->setChecked(true);
        d.BtnGenerate()->click();
    });
    // The close radio makes the text end in "空头,平仓" instead of "多头,开仓".
    const QString shown =
        QStringLiteral("黄金,合约:2406,仓位:30%,进场点:3450,止损点:3500,空头,平仓");
    EXPECT_EQ(form->MmoZhiLin()->toPlainText(), shown);
    EXPECT_TRUE(form->MmoZhiLin()->isReadOnly());

    // A price that is no number: the reason is shown and the memo keeps the last instruction.
    WithFormattingDialog(*form, [](TfrmCreateZhiLin& d) {
        d.EdtStop()->setText(QStringLiteral("35 00"));
        d.BtnGenerate()->click();
    });
    // A refused generate reports the bad text and leaves the earlier instruction in the memo.
    EXPECT_TRUE(Boxes.Contains(QStringLiteral("'35 00' 不是有效的数字！")));
    EXPECT_EQ(form->MmoZhiLin()->toPlainText(), shown);

    // Ctrl+Return sends two requests: 10007 with the text and the hidden string, then a 10008
    // notice of type 5 that wraps the text in "* … *" after the room name.
    QTest::keyClick(form->MmoZhiLin(), Qt::Key_Return, Qt::ControlModifier);
    const QList<TSent> sent = Sent();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].Protocol, 10007);
    EXPECT_EQ(sent[0].Data.value("content").toString(), shown);
    EXPECT_EQ(sent[0].Data.value("hidestr").toString(),
              QStringLiteral("交易品种代码=au,交易品种=黄金,交易单位=1000,合约=2406,仓位=30,"
                             "进场点=3450,止损点=3500,平仓"));
    EXPECT_EQ(sent[1].Protocol, 10008);
    EXPECT_EQ(sent[1].Data.value("noticetype").toInt(), 5);
    EXPECT_TRUE(sent[1].Data.value("content").toString().contains(
        QStringLiteral("【期货】课堂：<div")));
    EXPECT_TRUE(sent[1].Data.value("content").toString().contains(QStringLiteral("* ") + shown +
                                                                  QStringLiteral(" *</div>")));
    // After sending, the memo is emptied and made editable again, and the pending hidden string is
    // dropped.
    EXPECT_TRUE(form->MmoZhiLin()->toPlainText().isEmpty());
    EXPECT_FALSE(form->MmoZhiLin()->isReadOnly());
    EXPECT_TRUE(form->HeyueText().isEmpty());

    // Typed freely, an instruction has no hidden string; a blank memo sends nothing.
    form->MmoZhiLin()->setPlainText(QStringLiteral("   "));
    form->SendInstruction();
    EXPECT_TRUE(Sent().isEmpty());
    form->MmoZhiLin()->setPlainText(QStringLiteral("观望"));
    form->SendInstruction();
    const QList<TSent> free = Sent();
    ASSERT_EQ(free.size(), 2);
    EXPECT_EQ(free[0].Data.value("hidestr").toString(), QString());

    // Clearing undoes the read-only state that a generated instruction leaves.
    form->MmoZhiLin()->setPlainText(QStringLiteral("x"));
    form->MmoZhiLin()->setReadOnly(true);
    form->ClearInstruction();
    EXPECT_TRUE(form->MmoZhiLin()->toPlainText().isEmpty());
    EXPECT_FALSE(form->MmoZhiLin()->isReadOnly());
}

TEST_F(RoomInstructionTest, OutsidersSeeTheTeaserUntilTheBoxIsTheirs)
{
    // The modules list includes 80, which ticks the trading-model link box on entry.
    Host.Modules = QStringLiteral("0,80");
    TfrmChat* form = EnterAs(QStringLiteral("c1"), 1);
    ASSERT_NE(form, nullptr);
    // flag 1 is hidden behind the teaser for a non-subscriber, while flag 0 is shown. Both
    // messages sound.
    ReceiveOrder(QStringLiteral("黄金多单"), 1);
    ReceiveOrder(QStringLiteral("白银观望"), 0);
    QString html = form->WebZhilin().DocumentHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("来自百宝箱的一份礼物，欢迎订阅！")));
    EXPECT_FALSE(html.contains(QStringLiteral("黄金多单")));
    EXPECT_TRUE(html.contains(QStringLiteral("白银观望")));
    ASSERT_EQ(Sounds.size(), 2);
    EXPECT_TRUE(Sounds[0].endsWith(QStringLiteral("CmdMes.wav")));

    // A 10038 reply with an end date makes the user a subscriber. The date goes into the box
    // title, and later flag-1 messages are shown in full.
    Receive(10038, {{"ok", true}, {"edate", "2027-12-31"}, {"roomid", 1}});
    EXPECT_TRUE(form->InBox());
    EXPECT_EQ(form->BoxGroup()->title(), QStringLiteral("专家百宝箱  本服务截止日期：2027-12-31"));
    ReceiveOrder(QStringLiteral("铜空单"), 1);
    EXPECT_TRUE(form->WebZhilin().DocumentHtml().contains(QStringLiteral("铜空单")));
}

TEST_F(RoomInstructionTest, HiddenStringGoesToTheTradingModelOnlyWhenLinked)
{
    Host.Modules = QStringLiteral("0,80");
    TfrmChat* form = EnterAs(QStringLiteral("c1"), 1);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->TradeModelLinked()) << "module 80 ticks the box";
    const QString hide = QStringLiteral("交易品种代码=au,交易品种=黄金,交易单位=1000,开仓");
    ReceiveOrder(QStringLiteral("黄金"), 0, hide);
    ReceiveOrder(QStringLiteral("旧指令"), 0, hide, true);
    ReceiveOrder(QStringLiteral("无代码"), 0, QStringLiteral("  "));
    // Of the three messages, only the live one with a non-blank hidden string reaches the host,
    // paired with the room name. The history replay and the blank one are skipped.
    ASSERT_EQ(Host.CmdStrs.size(), 1);
    EXPECT_EQ(Host.CmdStrs[0].first, hide);
    EXPECT_EQ(Host.CmdStrs[0].second, QStringLiteral("【期货】课堂"));
    // Unticking the link box stops the hand-off for later messages.
    form->ChkSpjy()->setChecked(false);
    ReceiveOrder(QStringLiteral("黄金"), 0, hide);
    EXPECT_EQ(Host.CmdStrs.size(), 1);
}

TEST_F(RoomInstructionTest, BoxButtonRefusesOutsidersAndOpensTheBoxForSubscribers)
{
    TfrmChat* form = EnterAs(QStringLiteral("c1"), 1);
    ASSERT_NE(form, nullptr);
    form->BoxButton()->click();
    // A non-subscriber gets a refusal box, and the room's notes page is opened instead of the box.
    EXPECT_TRUE(Boxes.Contains(
        QStringLiteral("对不起，您还未订购【期货】课堂的专家百宝箱服务，请进行订购！")));
    using P = RoomTestHost::TRoomPage;
    EXPECT_EQ(Host.RoomPages,
              (QList<P>{{TInfoPage::RoomNotes, 1, QStringLiteral("【期货】课堂的课堂笔记")}}));

    Receive(10038, {{"ok", true}, {"edate", "2027-12-31"}, {"roomid", 1}});
    form->BoxButton()->click();
    ASSERT_EQ(Host.RoomPages.size(), 2);
    // A subscriber's click opens the box page, titled with the room name and the end date.
    EXPECT_EQ(Host.RoomPages[1],
              (P{TInfoPage::RoomBox, 1,
                 QStringLiteral("【期货】课堂的专家百宝箱     本服务截止日期：2027-12-31")}));
}

TEST_F(RoomInstructionTest, PlatinumRoomRefusesOutsidersWithoutAPage)
{
    // In a 0000 room, a non-subscriber gets a different refusal and no page is opened.
    TfrmChat* form = EnterAs(QStringLiteral("c1"), 1, QStringLiteral("0000"));
    ASSERT_NE(form, nullptr);
    form->BoxButton()->click();
    EXPECT_TRUE(Boxes.Contains(QStringLiteral(
        "对不起，您还未订购Talvero白金服务，无法享受Talvero专家团的专家百宝箱服务，请查阅服务指南！")));
    EXPECT_TRUE(Host.RoomPages.isEmpty());
}
