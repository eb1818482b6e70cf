// The shared-files window over the loopback server and real FTP and HTTP servers.
#include "ui/files/TfrmFileShare.h"
#include "FileShareFixture.h"
#include "support/Wait.h"
#include "ui/common/TTimerIntervals.h"
#include "ui/files/TFileTypeIcons.h"
#include "ui/files/TfrmAddFile.h"
#include "ui/files/TfrmInputPwd.h"
#include "ui/files/logic/FileShareRules.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace quillon::test;

namespace {

// Fixture for the shared-files window. Each window it opens is kept through a QPointer and deleted
// in TearDown. The timer intervals are copied when the fixture is built and written back in
// TearDown, so the shorter intervals set in SetUp do not reach other tests.
class FileShareWindowTest : public FileShareFixture
{
protected:
    // A shown window whose first refresh was answered; null when it was not.
    TfrmFileShare* OpenWindow(FileShareUser& User, const QString& Owner)
    {
        // The form is recorded before any check that can fail, so TearDown deletes it even when
        // OpenWindow returns null.
        auto* form = new TfrmFileShare(User.Client, &User.Dialogs);
        FWindows.emplace_back(form);
        form->SetToUserID(Owner);
        form->show();
        // Callers assert on null, so a window whose first refresh was never answered stops the
        // test early.
        return Refreshed(form->Session()) ? form : nullptr;
    }

    // Lists the six buttons, in a fixed order, that would be visible when the form is shown, then
    // each visible non-separator menu action prefixed "menu:". One list comparison can then check
    // both the buttons and the menu in order.
    static QStringList Visible(TfrmFileShare& Form)
    {
        QStringList shown;
        for (QPushButton* b : {Form.BtnDownload(), Form.BtnEdit(), Form.BtnDelete(),
                               Form.BtnUpload(), Form.BtnSearch(), Form.BtnRefresh()})
            if (b->isVisibleTo(&Form))
                shown << b->text();
        for (QAction* a : Form.ContextMenu()->actions())
            if (a->isVisible() && !a->isSeparator())
                shown << QStringLiteral("menu:") + a->text();
        return shown;
    }

    // Uses the same order as Visible. A button counts whenever it is enabled, even if hidden. A
    // menu action counts only when it is also visible.
    static QStringList Enabled(TfrmFileShare& Form)
    {
        QStringList enabled;
        for (QPushButton* b : {Form.BtnDownload(), Form.BtnEdit(), Form.BtnDelete(),
                               Form.BtnUpload(), Form.BtnSearch(), Form.BtnRefresh()})
            if (b->isEnabled())
                enabled << b->text();
        for (QAction* a : Form.ContextMenu()->actions())
            if (a->isVisible() && !a->isSeparator() && a->isEnabled())
                enabled << QStringLiteral("menu:") + a->text();
        return enabled;
    }

    // A QPointer reads as null once its window is deleted elsewhere, and deleting null does
    // nothing, so TearDown cannot delete a window twice.
    std::vector<QPointer<TfrmFileShare>> FWindows;
    // Initialised when the fixture is built, before SetUp shortens the intervals, so it holds the
    // values to restore.
    TTimerIntervals FSaved = TimerIntervals();

    void SetUp() override
    {
        FileShareFixture::SetUp();
        TimerIntervals().FileShareRefresh = Timings.RefreshMs;
        TimerIntervals().FileShareWait = Timings.WaitMs;
    }

    void TearDown() override
    {
        // Windows are deleted before the intervals are restored, so none is left running with the
        // shortened timings.
        for (const QPointer<TfrmFileShare>& w : FWindows)
            delete w.data();
        TimerIntervals() = FSaved;
    }
};

// The customer opens a contact's list and then their own list. Only their own list shows edit,
// delete and upload, in the buttons and in the menu.
TEST_F(FileShareWindowTest, CustomerSeesOnlyDownloadSearchAndRefreshOnAContactsList)
{
    FileShareUser* customer = LogIn(QStringLiteral("kehu01"), {QStringLiteral("kefu01")});
    ASSERT_NE(customer, nullptr);
    TfrmFileShare* theirs = OpenWindow(*customer, QStringLiteral("kefu01"));
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(theirs->windowTitle(), QStringLiteral("kefu01的昵称[kefu01] 的共享文件"));
    // On a contact's list only download, search and refresh are shown as buttons, and only
    // download and refresh in the menu.
    EXPECT_EQ(Visible(*theirs), (QStringList{"下载", "搜索", "刷新", "menu:下载", "menu:刷新"}));

    TfrmFileShare* mine = OpenWindow(*customer, QStringLiteral("kehu01"));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->windowTitle(), QStringLiteral("我的共享文件"));
    EXPECT_EQ(Visible(*mine),
              (QStringList{"下载", "编辑", "删除", "上传", "搜索", "刷新", "menu:下载", "menu:编辑",
                           "menu:删除", "menu:上传", "menu:刷新"}));

    // Waiting: every button and menu item off and the panel shown, until the reply.
    mine->BtnRefresh()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mine->PlWait()->isVisible(); }, WaitMs));
    // When the check fails, the commands still enabled are printed.
    EXPECT_TRUE(Enabled(*mine).isEmpty()) << Enabled(*mine).join(u',').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mine->PlWait()->isVisible(); }, WaitMs));
    // The list has no selected row after the reply, so only upload, search and refresh are
    // enabled. Download, edit and delete wait for a selection, as the next test shows.
    EXPECT_EQ(Enabled(*mine), (QStringList{"上传", "搜索", "刷新", "menu:上传", "menu:刷新"}));

    // A blank keyword puts the cursor back in the box (once the window is active: the test
    // display may have no window manager to activate it).
    mine->BtnRefresh()->setFocus();
    // Focus was first put on the refresh button, so the check that follows passes only if the
    // search click moved it back to the keyword box.
    mine->EdtKeyWord()->setText(QStringLiteral("  "));
    mine->BtnSearch()->click();
    EXPECT_EQ(mine->focusWidget(), mine->EdtKeyWord());
}

TEST_F(FileShareWindowTest, RowsShowTheirIconsAndServerTextOnlyAsPlainText)
{
    FileShareUser* staff = LogIn(QStringLiteral("kefu01"));
    ASSERT_NE(staff, nullptr);
    TfrmFileShare* form = OpenWindow(*staff, QStringLiteral("kefu01"));
    ASSERT_NE(form, nullptr);
    // A fixed size gives the screenshot taken below the same layout on every run.
    form->resize(760, 360);
    // The names cover several file types. The last one holds markup characters that must be shown
    // as literal text.
    const QStringList names{"行情周报.doc", "持仓统计.xls", "新版统计.xlsx",    "交易软件.zip",
                            "K线截图.png",  "说明.txt",     "<b>粗体&amp;.html"};
    const QStringList marks{"每周一更新", "", "", "含安装说明", "", "<i>备注</i>", ""};
    for (int i = 0; i < names.size(); ++i) {
        // File i holds the digit i repeated 100+i times, so its size is 100+i bytes; for example,
        // i = 3 gives 103. Column 1 expects that size.
        Dir.write(names[i], QByteArray::number(i).repeated(100 + i));
        // Only the second file (i == 1) gets a password, so only its row expects the yes value in
        // column 2. The marks include markup that must stay plain text.
        staff->Dialogs.NewFiles << TFileEntryInput{Dir.file(names[i]), i == 1 ? "pw" : "",
                                                   marks[i]};
        form->BtnUpload()->click();
        // Each upload is awaited before the next one starts, so the rows appear in upload order
        // and can be compared by index.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Session().IsUploading(); }, WaitMs))
            << names[i].toStdString();
        ASSERT_EQ(form->StatusMessage(), QStringLiteral("上传文件完成！"));
    }

    QTreeWidget* list = form->ListViewFile();
    ASSERT_EQ(list->topLevelItemCount(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        EXPECT_EQ(row->text(0), names[i]);
        EXPECT_EQ(row->text(1), QString::number(100 + i));
        EXPECT_EQ(row->text(2), i == 1 ? QStringLiteral("是") : QStringLiteral("否"));
        EXPECT_EQ(row->text(4), marks[i]);
        // Icons are compared by cache key, so each row must hold the same QIcon that FileTypeIcon
        // returns for the name's index.
        EXPECT_EQ(row->icon(0).cacheKey(), FileTypeIcon(FileIconIndex(names[i])).cacheKey())
            << names[i].toStdString();
    }
    // Pins the index for the .xlsx name to 10, as the failure message explains.
    EXPECT_EQ(FileIconIndex(names[2]), 10) << ".xlsx is not in the spreadsheet row";

    // Download, edit and delete follow the selection.
    const QStringList always{"上传", "搜索", "刷新", "menu:上传", "menu:刷新"};
    EXPECT_EQ(Enabled(*form), always);
    // Selecting the first row enables the selection commands in both the buttons and the menu.
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_EQ(Enabled(*form),
              (QStringList{"下载", "编辑", "删除", "上传", "搜索", "刷新", "menu:下载", "menu:编辑",
                           "menu:删除", "menu:上传", "menu:刷新"}));

    // An upload takes every command off from the moment it is chosen, before the server is
    // asked; the upload chosen meanwhile through the menu is not started.
    Dir.write(QStringLiteral("second.txt"), "2");
    // Two inputs are queued. Only the first may be used, and it uploads the first file again.
    staff->Dialogs.NewFiles << TFileEntryInput{Dir.file(names[0]), {}, {}}
                            << TFileEntryInput{Dir.file(QStringLiteral("second.txt")), {}, {}};
    form->BtnUpload()->click();
    // This is checked right after the click, before the event loop runs, so the commands must be
    // turned off at once.
    EXPECT_TRUE(Enabled(*form).isEmpty()) << Enabled(*form).join(u',').toStdString();
    // Triggering this menu action during the upload must not use up the second queued input, which
    // the next line checks.
    form->ContextMenu()->actions().at(4)->trigger();
    EXPECT_EQ(staff->Dialogs.NewFiles.size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Session().IsUploading(); }, WaitMs));
    // The repeated upload adds a new row rather than replacing the existing one.
    EXPECT_EQ(list->topLevelItemCount(), names.size() + 1);
    // The unused input is cleared so that no later dialog picks it up.
    staff->Dialogs.NewFiles.clear();

    const QString shots = QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots");
    QDir().mkpath(shots);
    // The window image is saved under the build directory; only the save's success is checked.
    EXPECT_TRUE(form->grab().save(shots + QStringLiteral("/TfrmFileShare.png")));

    // The edited name reaches the selected row, which stays selected.
    staff->Dialogs.Edits << TFileEntryInput{QStringLiteral("行情周报-终稿.doc"), {}, {}};
    form->BtnEdit()->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return list->topLevelItem(0)->text(0) == QStringLiteral("行情周报-终稿.doc"); },
        WaitMs));
    // The edit left the first row selected. Its mark is empty because the edit input gave no mark.
    EXPECT_EQ(form->SelectedRow(), 0);
    EXPECT_EQ(list->topLevelItem(0)->text(4), QString());
}

// The dialogs keep themselves open until what was typed is acceptable.
TEST(FileShareDialogs, DialogsStayOpenUntilTheCheckAccepts)
{
    QStringList checked;
    // The check records every text it is given and accepts only text that is not blank.
    TfrmInputPwd prompt([&](const QString& Text) {
        checked << Text;
        return !Text.trimmed().isEmpty();
    });
    prompt.show();
    prompt.EdtPwd()->setText(QStringLiteral(" "));
    // A single space is rejected, so the dialog stays open.
    prompt.Confirm();
    EXPECT_TRUE(prompt.isVisible());
    prompt.EdtPwd()->setText(QStringLiteral("abc "));
    prompt.Confirm();
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_EQ(prompt.result(), QDialog::Accepted);
    // The accepted text is handed on with its trailing space; only the check trims.
    EXPECT_EQ(prompt.Text(), QStringLiteral("abc ")) << "handed on as typed";
    EXPECT_EQ(checked, (QStringList{" ", "abc "}));

    // This check accepts any input whose file name is not empty.
    TfrmAddFile dialog([](const TFileEntryInput& Input) { return !Input.FileName.isEmpty(); });
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("上传共享文件"));
    EXPECT_EQ(dialog.BtnOk()->text(), QStringLiteral("上传"));
    EXPECT_EQ(dialog.EdtPwd()->placeholderText(), QStringLiteral("不需要设置密码请留空！"));
    dialog.MmoMark()->setPlainText(QString(TfrmAddFile::MaxMarkLength + 20, QLatin1Char('m')));
    // Text longer than the limit is cut to MaxMarkLength characters.
    EXPECT_EQ(dialog.MmoMark()->toPlainText().size(), TfrmAddFile::MaxMarkLength);

    TFileItem item;
    item.FileName = QStringLiteral("周报.doc");
    item.Pwd = QStringLiteral("pw");
    item.Mark = QStringLiteral("说明");
    // Edit mode changes the title, the file label and the button text. Input() then returns the
    // item's name, password and mark.
    dialog.SetEditItem(item);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("编辑文件信息"));
    EXPECT_EQ(dialog.LbFile()->text(), QStringLiteral("文件名称"));
    EXPECT_EQ(dialog.BtnOk()->text(), QStringLiteral("保存"));
    EXPECT_EQ(dialog.Input().FileName, QStringLiteral("周报.doc"));
    EXPECT_EQ(dialog.Input().Pwd, QStringLiteral("pw"));
    EXPECT_EQ(dialog.Input().Mark, QStringLiteral("说明"));
}

} // namespace
