#pragma once

#include <QList>
#include <QString>

class TIniFile;

// The web pages the program shows in tabs and room dialogs: which host each lives on, its
// address, and how its window behaves. Hosts are settings with no built-in values.
struct TInfoHosts
{
    QString ServerHost;         // the message server's host; its web server answers on 80–82
    QString ServiceWebHost;     // [Service] WebHost
    QString StockSiteHost;      // [Sites] StockSiteHost
    QString FuturesSiteHost;    // [Sites] FuturesSiteHost
    QString CalculatorSiteHost; // [Sites] CalculatorSiteHost

    // TVOption.ini.
    static TInfoHosts Load(const TIniFile& Ini);
};

enum class TInfoPage
{
    StockWorld,
    FuturesWorld,
    ClassNotes,
    ChatLog,
    ExpertColumn,
    ServiceAdmin,
    Navigation,
    CustomerDesk,
    Shop,
    ExpertGallery,
    Guide,
    Calculator,
    RoomNotes,
    RoomBox,
};

enum class TSiteHost
{
    Server,
    ServiceWeb,
    Stock,
    Futures,
    Calculator
};
enum class TPageTools
{
    Full,
    None,
    ChatLog
};
enum class TLoadingStyle
{
    Bar,
    Panel,
    None
};
enum class TNewWindowRule
{
    Default,              // the desktop's browser
    FollowActiveLink,     // cancelled; the same view follows the link just used
    RewriteDownloadLinks, // download links get the member key and open in the same view
};

struct TInfoPageKind
{
    TInfoPage Page;
    QString WindowCaption;
    QString TabCaption;
    TSiteHost Host;
    QString Path; // after the host; may hold %1 for the department or room
    TPageTools Tools;
    TLoadingStyle Loading;
    bool Silent;
    bool NoContextMenu;
    TNewWindowRule NewWindow;
};

// Who is looking: the address and link rules depend on it.
struct TInfoViewer
{
    QString DeptId;
    int UserType = 0;
    bool Vip = false; // IBTeach
};

// The progress bar along the bottom of a page: 0 % when a load starts, 100 % when it ends,
// shown while a load is under way. A browser that reports a load without a total gives no
// useful progress: the bar is hidden then and stays hidden.
class TBottomProgress
{
public:
    void Report(int Progress, int ProgressMax);
    void LoadDone();
    int Percent() const { return FPercent; }
    bool Visible() const { return !FNoTotal && FPercent < 100; }

private:
    int FPercent = 100;
    bool FNoTotal = false;
};

namespace InfoPages {
const TInfoPageKind& Kind(TInfoPage Page);

// The full address; empty when the page's host setting is not filled.
QString Address(TInfoPage Page, const TInfoHosts& Hosts, const TInfoViewer& Viewer, int RoomId = 0);
QString HostAddress(TSiteHost Host, const TInfoHosts& Hosts, const QString& Path);
// The setting to fill for the page's host, as the user finds it in TVOption.ini.
QString HostSettingName(TSiteHost Host);

// A portal link a page wants in a new window: the address to follow in the same view, or
// empty when the link is left alone.
QString RewriteDownloadLink(const QString& Href, const TInfoViewer& Viewer);

QString RoomNotesCaption(const QString& RoomName);
QString RoomBoxCaption(const QString& RoomName, const QString& EndDate);
} // namespace InfoPages
