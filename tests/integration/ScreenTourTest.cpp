// The main, room and talk windows against the demo's pages, as a user sees them: each saved to
// build/screenshots (with "@2x" when the run has QT_SCALE_FACTOR=2), and each walked for
// controls a screen reader could not name.
#include "MainWindowFixture.h"

#include "core/TIniFile.h"
#include "platform/htmlview/WebPortMap.h"
#include "platform/htmlview/web/WebEngineSetup.h"
#include "support/LocalHttpServer.h"
#include "ui/common/TCardView.h"
#include "ui/common/TWidgetMessageBoxService.h"
#include "ui/main/TMainMenus.h"
#include "ui/rooms/TfrmChat.h"
#include "ui/rooms/TfrmChatMain.h"
#include "ui/talk/TfrmTalk.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace quillon::test {
namespace {

// The limit for each wait in Requested for the web engine to fetch a page.
constexpr int PageMs = 120000;

// Focusable controls with neither an accessible name nor a text of their own, as
// "Class objectName in ParentClass".
QStringList Unnamed(QWidget& Window)
{
    QStringList Found;
    QList<QWidget*> Widgets = Window.findChildren<QWidget*>();
    // The window itself is checked as well, since findChildren returns only its descendants.
    Widgets.prepend(&Window);
    for (QWidget* W : Widgets) {
        // Only controls a keyboard user can reach are checked: hidden, disabled and non-focusable
        // widgets are skipped.
        if (!W->isVisible() || !W->isEnabled() || W->focusPolicy() == Qt::NoFocus)
            continue;
        // The web engine's own render surface is named through the view that holds it.
        if (qobject_cast<QWebEngineView*>(W->parentWidget()))
            continue;
        // A widget with no accessible interface counts as unnamed, and so does a name made only of
        // whitespace.
        QAccessibleInterface* A = QAccessible::queryAccessibleInterface(W);
        if (A && !A->text(QAccessible::Name).trimmed().isEmpty())
            continue;
        const QWidget* P = W->parentWidget();
        // For a widget with no parent, the parent part reads "-" followed by an empty name.
        Found << QStringLiteral("%1 %2 in %3 %4")
                     .arg(QLatin1String(W->metaObject()->className()), W->objectName(),
                          P ? QLatin1String(P->metaObject()->className()) : QLatin1String("-"),
                          P ? P->objectName() : QString());
    }
    return Found;
}

void ExpectAllNamed(QWidget& Window)
{
    const QStringList Found = Unnamed(Window);
    // On failure, every offending control is printed on its own line.
    EXPECT_TRUE(Found.isEmpty()) << Found.join(u'\n').toStdString();
}

class ScreenTourTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        QProcess Site;
        // Builds the demo site into the test directory's web and music folders with the Python
        // script before the HTTP server serves that folder. A failing script stops the test and
        // prints its standard error.
        Site.start(QStringLiteral("python3"),
                   {QStringLiteral(QUILLON_TEST_SOURCE_DIR "/scripts/lib/make-demo-site.py"),
                    Dir.file(QStringLiteral("web")), Dir.file(QStringLiteral("music"))});
        ASSERT_TRUE(Site.waitForFinished(60000) && Site.exitCode() == 0)
            << Site.readAllStandardError().toStdString();
        Web = std::make_unique<LocalHttpServer>(Dir.file(QStringLiteral("web")));
        const QString Port = QString::number(Web->port());
        // These settings are filled in before StartServer.
        Settings.insert(QStringLiteral("ftphost"), QStringLiteral("127.0.0.1"));
        Settings.insert(QStringLiteral("imagewebroot"), Web->baseUrl() + QStringLiteral("images/"));
        ASSERT_TRUE(StartServer());
        {
            // The block ends the ini object's life right after the two writes, before the port map
            // is installed.
            TIniFile Ini(Dir.file(QStringLiteral("data/TVOption.ini")));
            Ini.WriteString(QStringLiteral("Service"), QStringLiteral("WebHost"),
                            QStringLiteral("127.0.0.1"));
            Ini.WriteString(QStringLiteral("Sites"), QStringLiteral("StockSiteHost"),
                            QStringLiteral("127.0.0.1:%1/stock/").arg(Port));
        }
        InstallWebPortMap(WebPortMap::Parse(QStringLiteral("80=%1,81=%1,82=%1").arg(Port),
                                            {QStringLiteral("127.0.0.1")}));
        // The "@2x" suffix keeps screenshots taken at double scale from overwriting the normal
        // ones.
        Suffix = qgetenv("QT_SCALE_FACTOR") == "2" ? QStringLiteral("@2x") : QString();
    }

    // True once the HTTP server has logged exactly "GET " plus Path within PageMs.
    bool Requested(const QString& Path) const
    {
        return QTest::qWaitFor(
            [&] { return Web->requests().contains(QStringLiteral("GET ") + Path); }, PageMs);
    }
    void Shoot(QWidget& Window, const QString& Name)
    {
        QTest::qWait(1500); // the engine paints a moment after its page has loaded
        SaveScreenshot(Window, Name + Suffix);
    }

    // Owned by the fixture, so the demo site is served for the whole test.
    std::unique_ptr<LocalHttpServer> Web;
    QString Suffix;
};

TEST_F(ScreenTourTest, MainRoomAndTalkWindowsShowTheirPagesAndNameEveryControl)
{
    ASSERT_TRUE(LoginAs(QStringLiteral("kefu01")));
    // A fixed size keeps the screenshots comparable between runs.
    Main->resize(1280, 800);
    Main->show();
    EXPECT_TRUE(Requested(QStringLiteral("/talvero/notice.htm")));
    EXPECT_TRUE(Requested(QStringLiteral("/stock/")));
    Shoot(*Main, QStringLiteral("tour-main"));
    ExpectAllNamed(*Main);

    TfrmChat* Room = EnterRoom(1);
    ASSERT_NE(Room, nullptr);
    auto* Pages = Main->findChild<QTabWidget*>(QStringLiteral("MainPageControl"));
    ASSERT_NE(Pages, nullptr);
    Pages->setCurrentWidget(Main->RoomHall()); // the start page is in front after the login
    ASSERT_TRUE(Room->isVisible());
    Shoot(*Main, QStringLiteral("tour-room"));
    ExpectAllNamed(*Room);

    // ShowTalkForm returns a base pointer, and qobject_cast gives null if the window is not a
    // TfrmTalk, which the next assertion catches.
    auto* Talk = qobject_cast<TfrmTalk*>(Main->ShowTalkForm(QStringLiteral("kehu01"), true));
    ASSERT_NE(Talk, nullptr);
    Talk->show();
    EXPECT_TRUE(Requested(QStringLiteral("/expert/photos/cman.png")));
    auto* Card = Talk->findChild<TCardView*>();
    ASSERT_NE(Card, nullptr);
    // The photo request together with no placeholder shows that the card displays a real picture.
    EXPECT_FALSE(Card->ShowsPlaceholder());
    Shoot(*Talk, QStringLiteral("tour-talk"));
    ExpectAllNamed(*Talk);
}

// Staff do not see the room's expert card, so the room is visited as a customer: the card is
// the room creator's page on the information host, reached through the port map like the
// other pages.
TEST_F(ScreenTourTest, ACustomerSeesTheRoomCreatorsCard)
{
    ASSERT_TRUE(LoginAs(QStringLiteral("kehu01")));
    Main->resize(1280, 800);
    Main->show();
    TfrmChat* Room = EnterRoom(1);
    ASSERT_NE(Room, nullptr);
    auto* Pages = Main->findChild<QTabWidget*>(QStringLiteral("MainPageControl"));
    ASSERT_NE(Pages, nullptr);
    Pages->setCurrentWidget(Main->RoomHall());
    ASSERT_TRUE(Room->isVisible());
    // The customer's room window holds the creator's card, and it must be visible.
    TCardView* Card = Room->WebZhuanJia();
    ASSERT_NE(Card, nullptr);
    EXPECT_TRUE(Card->isVisible());
    EXPECT_TRUE(Requested(QStringLiteral("/expert/zhuanjia01.html")));
    EXPECT_TRUE(Requested(QStringLiteral("/expert/photos/zhuanjia01.png")));
    EXPECT_FALSE(Card->ShowsPlaceholder());
    Shoot(*Main, QStringLiteral("tour-room-customer"));
    ExpectAllNamed(*Room);
}

TEST_F(ScreenTourTest, CustomerWindowOverTheDemosBackOffice)
{
    const QString Office = Dir.file(QStringLiteral("backoffice.db"));
    QProcess Seed;
    // Seeds a SQLite back-office database with the built tool. The ini then names that driver and
    // file before the login, which is when the client is expected to read them.
    Seed.start(
        QStringLiteral(QUILLON_TEST_BIN_DIR "/quillon-backoffice-db"),
        {QStringLiteral("seed"), QStringLiteral("--url"), QStringLiteral("sqlite://") + Office});
    ASSERT_TRUE(Seed.waitForFinished(60000) && Seed.exitCode() == 0)
        << Seed.readAllStandardError().toStdString();
    {
        TIniFile Ini(Dir.file(QStringLiteral("data/TVOption.ini")));
        Ini.WriteString(QStringLiteral("BackOffice"), QStringLiteral("Driver"),
                        QStringLiteral("sqlite"));
        Ini.WriteString(QStringLiteral("BackOffice"), QStringLiteral("Database"), Office);
    }
    ASSERT_TRUE(LoginAs(QStringLiteral("kefu01")));
    // Opens the customer window through the menu action, as a user would.
    QAction* Open = Main->Menus().Item(TMenuCommand::Customers);
    ASSERT_NE(Open, nullptr);
    Open->trigger();
    QWidget* Customers = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Scans all top-level windows on each poll and finds the one whose title ends with the
            // customer-management text. On timeout, the texts of the message boxes the fixture
            // collected are printed, so a box shown instead of the window appears in the report.
            for (QWidget* W : QApplication::topLevelWidgets())
                if (W->isVisible() && W->windowTitle().endsWith(QStringLiteral("客户管理")))
                    Customers = W;
            return Customers != nullptr;
        },
        20000))
        << Boxes.Texts().join(u'|').toStdString();
    Customers->resize(1280, 600);
    Shoot(*Customers, QStringLiteral("tour-customer"));
    // Closed here so the window does not outlive the test.
    Customers->close();
}

TEST(MessageBoxNamesTest, QuestionBoxNamesEveryControl)
{
    TWidgetMessageBoxService Service;
    // Starts as "no box", so the test fails if no modal QMessageBox was found when the timer
    // fired.
    QStringList Found{QStringLiteral("no box")};
    // Ask blocks inside the box's own event loop, so the check runs from a timer that fires inside
    // that loop. It names the active modal box's controls and then rejects the box so that Ask
    // returns.
    QTimer::singleShot(200, [&] {
        if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            Found = Unnamed(*Box);
            Box->reject();
        }
    });
    Service.Ask(QStringLiteral("提示"), QStringLiteral("确定要删除吗？"), nullptr);
    EXPECT_TRUE(Found.isEmpty()) << Found.join(u'\n').toStdString();
}

} // namespace
} // namespace quillon::test
