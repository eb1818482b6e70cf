/*
 * Drives the expert windows end to end against a seeded database plus a local FTP server and a
 * local HTTP server that both serve one temporary site folder. It covers the edit dialog's photo
 * upload and validation, deleting expert records with their files, the relation editor and the
 * subscriber list. SetUp seeds a department, four accounts, two expert records (one without an
 * account) and one subscribed relation, then connects a session for viewer k1. Message boxes go to
 * a recording service, so tests read their texts and kinds and answer Yes/No prompts through
 * Boxes.Answers instead of facing a modal dialog.
 */
#include "BackOfficeFixture.h"
#include "WindowSupport.h"

#include "backoffice/TSqlStatement.h"
#include "support/LocalFtpServer.h"
#include "support/LocalHttpServer.h"
#include "support/Wait.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/backoffice/TExpertPhotoView.h"
#include "ui/backoffice/TfrmExpert.h"
#include "ui/backoffice/TfrmExpertEdit.h"
#include "ui/backoffice/TfrmExpertView.h"
#include "ui/backoffice/TfrmRelations.h"
#include "ui/backoffice/TfrmSubscribers.h"
#include "ui/common/TRecordingMessageBoxService.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace quillon::test {
namespace {

class ExpertWindowTest : public BackOfficeTest
{
protected:
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Uploads and the deletion checks look under expert/ in the site folder, so it must exist
        // first.
        ASSERT_TRUE(QDir(Site.path()).mkpath(QStringLiteral("expert")));
        Exec(QStringLiteral("INSERT INTO T_Dept (DeptID, DeptName) VALUES ('D01', '上海')"));
        const std::tuple<const char*, const char*, int> Accounts[] = {
            {"e1", "王金山", 2}, {"e2", "李德明", 2}, {"c1", "张三", 1}, {"k1", "客服", 3}};
        for (const auto& [Id, Name, Type] : Accounts)
            Exec(QStringLiteral("INSERT INTO t_operator (OperID, OperName, Type, DeptID) "
                                "VALUES (?, ?, ?, 'D01')"),
                 {QString::fromLatin1(Id), QString::fromUtf8(Name), Type});
        // e1 carries ExpCard Z-1. The second record's operid "gone" has no account.
        Exec(QStringLiteral("INSERT INTO t_expert (operid, DeptID, ExpName, RegDate, ExpCard) "
                            "VALUES ('e1', 'D01', '王', '2026-03-01 00:00:00', 'Z-1')"));
        Exec(QStringLiteral("INSERT INTO t_expert (operid, DeptID, ExpName, RegDate) "
                            "VALUES ('gone', 'D01', '无账号', '2026-02-01 00:00:00')"));
        Exec(QStringLiteral(
            "INSERT INTO t_userrel (expertid, custid, GetSms) VALUES ('e1', 'c1', 1)"));
        // Viewer k1, type 3, D01. Connection is asserted so no test runs on an unconnected
        // session.
        Session = std::make_unique<TBackOfficeSession>(
            Settings(), nullptr, TBackOfficeViewer{QStringLiteral("k1"), 3, QStringLiteral("D01")});
        ASSERT_TRUE(Connect(*Session));
    }

    // Carries FTP host, port and credentials plus a web host name. WebPort points photo loading at
    // the local HTTP server over the same folder.
    TExpertFileServer Files() const
    {
        TExpertFileServer F{Ftp.host(), Ftp.port(), Ftp.userName(), Ftp.password(),
                            QStringLiteral("www.talvero.test")};
        F.WebPort = Web.port();
        return F;
    }
    // Writes a 64×64 PNG into Local and returns its path. When PadTo exceeds the encoded size,
    // zero bytes are appended up to exactly PadTo, so the file size can be placed on either side
    // of the upload limit. PadTo 0 leaves the PNG as encoded.
    QString Picture(const QString& Name, qint64 PadTo = 0)
    {
        QImage Image(64, 64, QImage::Format_RGB32);
        Image.fill(QColor(200, 120, 40));
        QByteArray Bytes;
        QBuffer Buffer(&Bytes);
        Buffer.open(QIODevice::WriteOnly);
        Image.save(&Buffer, "PNG");
        if (PadTo > Bytes.size())
            Bytes.append(QByteArray(PadTo - Bytes.size(), '\0'));
        Local.write(Name, Bytes);
        return Local.file(Name);
    }
    int No(const char* OperID)
    {
        QString Error;
        return TSqlStatement(QStringLiteral("SELECT No FROM t_expert WHERE operid = ?"),
                             {QString::fromLatin1(OperID)})
            .Scalar(Db(), &Error)
            .toInt();
    }
    // Returns the scalar result of Sql as text. Error is discarded, so a failing query shows up
    // only as a mismatch in the caller's comparison.
    QString Stored(const QString& Sql)
    {
        QString Error;
        return TSqlStatement(Sql).Scalar(Db(), &Error).toString();
    }

    TempDir Site;
    TempDir Local;
    // Declared after Site, so Site.path() is already set when both servers are constructed.
    LocalFtpServer Ftp{Site.path()};
    LocalHttpServer Web{Site.path()};
    std::unique_ptr<TBackOfficeSession> Session;
    TRecordingMessageBoxService Boxes;
    // Declared after Boxes, so it is destroyed first and stops routing boxes before the recorder
    // goes away.
    TScopedMessageBoxService ScopedBoxes{Boxes};
};

TEST_P(ExpertWindowTest, APhotoUploadedFromTheDialogIsStoredAndShownAsAPicture)
{
    // Opens the existing e1 record by its number.
    TfrmExpertEdit D(*Session, Files(), No("e1"));
    D.show();
    ASSERT_TRUE(Settled(D));
    // 200 × 1024 = 204800, so 204801 bytes is one over. The upload is refused with a box, and no
    // STOR reaches the FTP server.
    QString Chosen = Picture(QStringLiteral("big.png"), 204801);
    // The lambda captures Chosen by reference, so reassigning Chosen changes what the next
    // UploadPhoto picks without installing a new chooser.
    D.SetChooseFile([&Chosen](QWidget*) { return Chosen; });
    D.UploadPhoto();
    EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("图片文件大小不能超过 200K！")});
    EXPECT_EQ(Ftp.countCommands(QStringLiteral("STOR")), 0);

    Boxes.Clear();
    // Exactly 204800 bytes is accepted.
    Chosen = Picture(QStringLiteral("face.png"), 204800);
    static_cast<QLineEdit*>(D.Fields().Widget(QStringLiteral("ExpName")))
        ->setText(QStringLiteral("王老师"));
    // The spy is attached before UploadPhoto because the upload finishes asynchronously and the
    // signal could otherwise be missed.
    QSignalSpy Finished(&D, &TfrmExpertEdit::UploadFinished);
    D.UploadPhoto();
    ASSERT_TRUE(Finished.wait(WaitMs));
    EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("专家图片更新完毕！")});
    // The stored photo name is the record's No plus the chosen file's extension, for example
    // "12.png" for No 12.
    const QString Name = QString::number(No("e1")) + QStringLiteral(".png");
    EXPECT_EQ(Stored(QStringLiteral("SELECT Photo FROM t_expert WHERE operid = 'e1'")), Name);
    // The upload saved what was typed so far.
    EXPECT_EQ(Stored(QStringLiteral("SELECT ExpName FROM t_expert WHERE operid = 'e1'")),
              QStringLiteral("王老师"));
    EXPECT_TRUE(QFile::exists(Site.file(QStringLiteral("expert/") + Name)));
    // The upload also publishes e1.html under expert/.
    EXPECT_TRUE(QFile::exists(Site.file(QStringLiteral("expert/e1.html"))));
    // The picture loads over HTTP after the upload ends, so this polls instead of checking once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return D.Photo()->HasPicture(); }, WaitMs));
    EXPECT_TRUE(D.Photo()->Url().endsWith(QStringLiteral("/expert/") + Name));
    Shot(D, QStringLiteral("backoffice-expert-dialog.png"));
}

TEST_P(ExpertWindowTest, TheDialogStaysUsableButCannotBeClosedOrSavedWhileAPhotoUploads)
{
    // A file server that takes the connection and never says a word holds the upload open.
    QTcpServer Silent;
    // Port 0 picks a free port. Connections are left pending and nothing is ever written, so the
    // FTP client keeps waiting.
    ASSERT_TRUE(Silent.listen(QHostAddress::LocalHost, 0));
    TExpertFileServer Mute = Files();
    // Only the port changes; credentials and hosts still come from Files().
    Mute.Port = Silent.serverPort();
    TfrmExpertEdit D(*Session, Mute, No("e1"));
    D.show();
    ASSERT_TRUE(Settled(D));
    const QString Chosen = Picture(QStringLiteral("face.png"));
    D.SetChooseFile([&Chosen](QWidget*) { return Chosen; });
    QSignalSpy Finished(&D, &TfrmExpertEdit::UploadFinished);
    D.UploadPhoto();
    // Uploading is already true when UploadPhoto returns, which shows the call did not wait for
    // the transfer.
    ASSERT_TRUE(D.Uploading());
    EXPECT_FALSE(D.PhotoButton()->isEnabled());
    // The 10 ms timer keeps counting only while the event loop runs. Over the 200 ms wait below,
    // about 20 ticks are expected, and the check asks for more than 5.
    int Ticks = 0;
    QTimer Tick;
    QObject::connect(&Tick, &QTimer::timeout, [&Ticks] { ++Ticks; });
    Tick.start(10);
    // Waits until the client's connection has actually arrived, so the close attempts happen
    // mid-upload.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Silent.hasPendingConnections(); }, WaitMs));
    // Four ways to close: 确定, Escape, close() and accept(). Each must leave the dialog visible and
    // record exactly the one wait box.
    const std::pair<const char*, std::function<void()>> Closers[] = {
        {"确定", [&] { D.Confirm(); }},
        {"Esc", [&] { QTest::keyClick(&D, Qt::Key_Escape); }},
        {"window close", [&] { D.close(); }},
        {"accept", [&] { D.accept(); }}};
    for (const auto& [Name, Close] : Closers) {
        SCOPED_TRACE(Name);
        Boxes.Clear();
        Close();
        EXPECT_TRUE(D.isVisible());
        EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("正在上传专家照片，请等待上传结束。")});
    }
    QTest::qWait(200);
    EXPECT_GT(Ticks, 5) << "the GUI thread waited for the upload";
    EXPECT_EQ(Finished.count(), 0);

    // The server hangs up: the upload ends with an error, once, and the dialog closes again.
    Boxes.Clear();
    // Aborting the only accepted socket resets the connection. Closing the listener afterwards
    // means any new connection attempt is refused.
    std::unique_ptr<QTcpSocket> Peer(Silent.nextPendingConnection());
    Peer->abort();
    Silent.close();
    ASSERT_TRUE(Finished.wait(WaitMs));
    // The extra 50 ms gives a second UploadFinished time to arrive, so the count of 1 shows it is
    // sent once.
    QTest::qWait(50);
    EXPECT_EQ(Finished.count(), 1);
    EXPECT_FALSE(D.Uploading());
    // One box, the upload error.
    EXPECT_EQ(Boxes.Texts().size(), 1);
    EXPECT_TRUE(D.PhotoButton()->isEnabled());
    D.reject();
    EXPECT_FALSE(D.isVisible());
}

TEST_P(ExpertWindowTest, NewRecordsNeedANameAndARegistrationDayAndHaveNoPhotoButton)
{
    // Record number 0 opens a new record, for which the photo button is hidden.
    TfrmExpertEdit D(*Session, Files(), 0);
    ASSERT_TRUE(Settled(D));
    EXPECT_TRUE(D.PhotoButton()->isHidden());
    D.Confirm();
    EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("姓名必须填写！")});
    static_cast<QLineEdit*>(D.Fields().Widget(QStringLiteral("ExpName")))
        ->setText(QStringLiteral("新专家"));
    // RegDate is cleared because it is not empty on a new record. Boxes is not cleared, so the
    // date box is entry 1 after the name box.
    static_cast<QLineEdit*>(D.Fields().Widget(QStringLiteral("RegDate")))->clear();
    D.Confirm();
    EXPECT_EQ(Boxes.Texts().value(1), QStringLiteral("登记日期必须填写！"));
    static_cast<QLineEdit*>(D.Fields().Widget(QStringLiteral("RegDate")))
        ->setText(QStringLiteral("2026-04-01"));
    // Only the expert account without a record is offered.
    auto* Account = static_cast<QComboBox*>(D.Fields().Widget(QStringLiteral("operid")));
    // e2 is the only choice: e1 already has a record, and the other accounts are not offered.
    ASSERT_EQ(Account->count(), 1);
    Account->setCurrentIndex(0);
    // Answers the save confirmation with Yes.
    Boxes.Answers = {true};
    D.Confirm();
    ASSERT_TRUE(Settled(D));
    EXPECT_EQ(D.result(), QDialog::Accepted);
    ASSERT_FALSE(Boxes.Entries().isEmpty());
    EXPECT_EQ(Boxes.Entries().last().Text, QStringLiteral("确认保存？"));
    EXPECT_EQ(Boxes.Entries().last().Buttons, TAnswerButtons::YesNo);
    // The new record takes the chosen account and the viewer's department D01. The || operator
    // concatenates on both engines.
    EXPECT_EQ(Stored(QStringLiteral("SELECT operid || '/' || DeptID FROM t_expert "
                                    "WHERE ExpName = '新专家'")),
              QStringLiteral("e2/D01"));
}

TEST_P(ExpertWindowTest, DeletingTakesRecordsWithTheirFilesOnlyWhileTheServerAnswers)
{
    TfrmExpert W(*Session, Files(), QStringLiteral("【测试】"));
    // W lives on the stack, so deleting itself on close would destroy it twice.
    W.setAttribute(Qt::WA_DeleteOnClose, false);
    W.show();
    ASSERT_TRUE(Settled(W));
    EXPECT_EQ(W.windowTitle(), QStringLiteral("【测试】专家管理"));
    // The count includes the record without an account.
    EXPECT_EQ(W.CountText(), QStringLiteral("专家总数 2"));
    // A record whose account is gone is listed with an empty nickname.
    EXPECT_EQ(W.Model()->index(1, 0).data().toString(), QString());
    EXPECT_EQ(W.Model()->index(1, 1).data().toString(), QStringLiteral("无账号"));
    Shot(W, QStringLiteral("backoffice-experts.png"));

    // Gives e1 an HTML page and a photo named after its No, so deletion has files to remove.
    Site.write(QStringLiteral("expert/e1.html"), "<html></html>");
    Exec(QStringLiteral("UPDATE t_expert SET Photo = ? WHERE operid = 'e1'"),
         {QString::number(No("e1")) + QStringLiteral(".jpg")});
    Site.write(QStringLiteral("expert/") + QString::number(No("e1")) + QStringLiteral(".jpg"),
               "jpg");
    // Reloads the grid after the direct database changes.
    W.Search();
    ASSERT_TRUE(Settled(W));
    for (int R = 0; R < 2; ++R)
        W.Grid()->selectionModel()->select(W.Model()->index(R, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // With the FTP server refusing logins, the confirmed delete ends in an error box and both
    // records stay.
    Ftp.setRefusedLogins(-1);
    Boxes.Answers = {true};
    W.DeleteSelected();
    ASSERT_TRUE(Settled(W));
    EXPECT_EQ(
        Boxes.Entries().value(0).Text,
        QStringLiteral("您正在删除2条专家记录，该专家的所有跟进信息也将被删除，确认要删除吗？"));
    EXPECT_EQ(Boxes.Entries().value(0).Buttons, TAnswerButtons::YesNo);
    EXPECT_EQ(Boxes.Entries().value(1).Kind, TMessageKind::Error);
    EXPECT_EQ(W.CountText(), QStringLiteral("专家总数 2"));

    Ftp.setRefusedLogins(0);
    Boxes.Clear();
    // Both rows are selected again before retrying.
    for (int R = 0; R < 2; ++R)
        W.Grid()->selectionModel()->select(W.Model()->index(R, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Boxes.Answers = {true};
    W.DeleteSelected();
    ASSERT_TRUE(Settled(W));
    // Only the confirmation box appears; no error or warning follows.
    EXPECT_EQ(Boxes.Entries().size(), 1);
    EXPECT_EQ(W.CountText(), QStringLiteral("专家总数 0"));
    // Both the photo and e1.html were removed.
    EXPECT_TRUE(QDir(Site.file(QStringLiteral("expert"))).isEmpty());
    // The account and its relations stay.
    EXPECT_EQ(Stored(QStringLiteral("SELECT COUNT(*) FROM t_userrel")), QStringLiteral("1"));
}

// The second record refuses to go after the first one's files and row were already gone:
// all records stay, with all their files. Once the records are gone, a file the server keeps
// is named to the user.
TEST_P(ExpertWindowTest, DeletingIsWholeForTheRecordsAndNamesTheFilesLeft)
{
    TfrmExpert W(*Session, Files(), QStringLiteral("【测试】"));
    W.setAttribute(Qt::WA_DeleteOnClose, false);
    const QString Photo = QString::number(No("e1")) + QStringLiteral(".jpg");
    Exec(QStringLiteral("UPDATE t_expert SET Photo = ? WHERE operid = 'e1'"), {Photo});
    Site.write(QStringLiteral("expert/") + Photo, "jpg");
    Site.write(QStringLiteral("expert/e1.html"), "<html></html>");
    // The trigger refuses to delete the "gone" row. PostgreSQL needs a separate trigger function,
    // while SQLite raises inside the trigger body.
    if (Engine() == TBackOfficeEngine::PostgreSQL) {
        Exec(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$ BEGIN RAISE EXCEPTION 'refused'; END $$"));
        Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON t_expert FOR EACH ROW "
                            "WHEN (OLD.operid = 'gone') EXECUTE FUNCTION refuse()"));
    } else {
        Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON t_expert "
                            "WHEN OLD.operid = 'gone' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    W.Search();
    ASSERT_TRUE(Settled(W));
    auto SelectAll = [&] {
        for (int R = 0; R < W.Model()->rowCount(); ++R)
            W.Grid()->selectionModel()->select(
                W.Model()->index(R, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    SelectAll();
    Boxes.Answers = {true};
    W.DeleteSelected();
    ASSERT_TRUE(Settled(W));
    EXPECT_EQ(Boxes.Entries().value(1).Kind, TMessageKind::Error);
    // The error box carries the trigger's message.
    EXPECT_TRUE(Boxes.Entries().value(1).Text.contains(QStringLiteral("refused")));
    EXPECT_EQ(W.CountText(), QStringLiteral("专家总数 2"));
    EXPECT_TRUE(QFile::exists(Site.file(QStringLiteral("expert/") + Photo)));
    EXPECT_TRUE(QFile::exists(Site.file(QStringLiteral("expert/e1.html"))));

    // A stored photo name that leaves the folder is never deleted, and is reported.
    Exec(QStringLiteral("DROP TRIGGER refuse") +
         (Engine() == TBackOfficeEngine::PostgreSQL ? QStringLiteral(" ON t_expert") : QString()));
    // The slash makes the stored name point into a subfolder. That file exists but is kept, while
    // the other files are removed.
    Exec(QStringLiteral("UPDATE t_expert SET Photo = 'sub/7.jpg' WHERE operid = 'gone'"));
    Site.write(QStringLiteral("expert/sub/7.jpg"), "jpg");
    W.Search();
    ASSERT_TRUE(Settled(W));
    SelectAll();
    Boxes.Clear();
    Boxes.Answers = {true};
    W.DeleteSelected();
    ASSERT_TRUE(Settled(W));
    EXPECT_EQ(W.CountText(), QStringLiteral("专家总数 0"));
    // The confirmation plus one warning naming the kept file.
    ASSERT_EQ(Boxes.Entries().size(), 2);
    EXPECT_EQ(Boxes.Entries()[1].Kind, TMessageKind::Warning);
    EXPECT_TRUE(Boxes.Entries()[1].Text.startsWith(
        QStringLiteral("专家记录已删除，但以下文件未能从文件服务器删除：sub/7.jpg")))
        << Boxes.Entries()[1].Text.toStdString();
    EXPECT_FALSE(QFile::exists(Site.file(QStringLiteral("expert/") + Photo)));
    EXPECT_FALSE(QFile::exists(Site.file(QStringLiteral("expert/e1.html"))));
    EXPECT_TRUE(QFile::exists(Site.file(QStringLiteral("expert/sub/7.jpg"))));
}

TEST_P(ExpertWindowTest, RelationEditorSubscribesOnlyTickedExpertsAndSavingClearsSubscriptions)
{
    TfrmRelations Experts(*Session, TfrmRelations::TKind::Experts, QStringLiteral("c1"));
    EXPECT_EQ(Experts.windowTitle(), QStringLiteral("专家列表"));
    ASSERT_TRUE(Settled(Experts));
    ASSERT_EQ(Experts.List()->count(), 2);
    EXPECT_EQ(Experts.List()->item(0)->text(), QStringLiteral("王金山（e1）【已经订阅短信指令】"));
    // Row 1 is e2, still unticked, so subscribing is refused with a prompt to tick it first.
    Experts.List()->setCurrentRow(1);
    Experts.Subscribe(true);
    EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("请选择关联后再订阅短信指令！")});
    // Saving the ticks stores both relations with GetSms 0, including e1, which was subscribed
    // before.
    Experts.List()->item(1)->setCheckState(Qt::Checked);
    Experts.Save();
    ASSERT_TRUE(Settled(Experts));
    EXPECT_EQ(Stored(QStringLiteral("SELECT COUNT(*) FROM t_userrel WHERE custid = 'c1' "
                                    "AND GetSms = 0")),
              QStringLiteral("2"));

    // A fresh editor reads the saved relations. e2 is now related, so Subscribe succeeds and
    // updates its caption.
    TfrmRelations Again(*Session, TfrmRelations::TKind::Experts, QStringLiteral("c1"));
    ASSERT_TRUE(Settled(Again));
    Again.List()->setCurrentRow(1);
    Again.Subscribe(true);
    ASSERT_TRUE(Settled(Again));
    EXPECT_EQ(Again.List()->item(1)->text(), QStringLiteral("李德明（e2）【已经订阅短信指令】"));
    Shot(Again, QStringLiteral("backoffice-relations.png"));
}

TEST_P(ExpertWindowTest, AnExpertSeesWhoSubscribedToHisInstructions)
{
    // Session for e1 (type 2, D01), whose only subscribed relation is c1.
    TBackOfficeSession Expert(Settings(), nullptr,
                              {QStringLiteral("e1"), 2, QStringLiteral("D01")});
    ASSERT_TRUE(Connect(Expert));
    TfrmSubscribers List(Expert);
    ASSERT_TRUE(Settled(List));
    EXPECT_EQ(List.windowTitle(), QStringLiteral("已订阅短信指令的客户  共：1个"));
    ASSERT_EQ(List.List()->count(), 1);
    EXPECT_EQ(List.List()->item(0)->text(), QStringLiteral("张三（c1）"));
}

QUILLON_BACKOFFICE_ENGINES(ExpertWindowTest);

} // namespace
} // namespace quillon::test
