#pragma once

#include "format/ReceivedHtml.h"
#include "history/THistoryCounter.h"
#include "history/THistoryExport.h"
#include "history/THistoryPager.h"
#include "history/THistorySearcher.h"
#include "history/THistoryType.h"

#include <QDialog>
#include <functional>
#include <memory>

class HtmlView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TDataManage;

// Pages back through one view of the local history, ten entries a page, and can clear the
// whole view. A search covers the whole history and pages through its hits the same way;
// the view or the hits can be exported to HTML or CSV.
class TfrmViewHistory : public QDialog
{
    Q_OBJECT

public:
    // View is the HTML view to show the entries in; the window owns it. Without one it makes
    // its own.
    explicit TfrmViewHistory(TDataManage& Store, std::unique_ptr<HtmlView> View = nullptr,
                             QWidget* Parent = nullptr);
    ~TfrmViewHistory() override;

    // Open the window modally on the process-wide store and free it when it closes.
    // Policy cleans what is shown of the stored rows: the one received content is cleaned with.
    static void ShowRoomHistory(const QString& DeptID, int RoomID, const QString& FromUser,
                                THistoryType HistoryType, QWidget* Parent = nullptr,
                                const TReceivedHtmlPolicy& Policy = {});
    static void ShowTalkHistory(const QString& FromUser, const QString& ToUser,
                                THistoryType HistoryType, QWidget* Parent = nullptr,
                                const TReceivedHtmlPolicy& Policy = {});

    QString DeptID() const { return FDeptID; }
    void SetDeptID(const QString& Value) { FDeptID = Value; }
    int RoomID() const { return FRoomID; }
    void SetRoomID(int Value) { FRoomID = Value; }
    QString FromUser() const { return FFromUser; }
    void SetFromUser(const QString& Value) { FFromUser = Value; }
    QString ToUser() const { return FToUser; }
    void SetToUser(const QString& Value) { FToUser = Value; }
    THistoryType HistoryType() const { return FHistoryType; }
    void SetHistoryType(THistoryType Value) { FHistoryType = Value; }

    // Size of the view as last counted by ShowDataInfo, and its number of pages; 0 until the
    // count has arrived.
    int DataCount() const { return FPager.Count(); }
    int PageCount() const { return FPager.PageCount(); }
    bool IsCounting() const { return FCounter.IsRunning(); }

    // Shows the newest page at once and counts the view in the background; the page list and
    // the count follow when the count arrives.
    void ShowDataInfo();
    // Shows page APageIndex (from 1).
    void LoadData(int APageIndex);

    // Where a failed read or clear is reported; by default an error box.
    void SetOnError(std::function<void(const QString&)> Handler) { FOnError = std::move(Handler); }
    void SetReceivedPolicy(const TReceivedHtmlPolicy& Policy) { FPolicy = Policy; }

    // Searches the whole history for Needle in the background; the first page of hits and
    // their count follow. An empty needle goes back to the view.
    void Search(const QString& Needle);
    // Leaves the hits for the view the window was opened on.
    void ShowView();
    bool IsSearching() const { return FSearcher.IsRunning(); }
    bool InSearch() const { return FInSearch; }
    const THistorySearchResult& SearchResult() const { return FSearch; }

    // Writes the hits, or when there are none on show every row of the view, to a file the
    // chooser names (by default a save dialog; empty: nothing is written), on a worker.
    void Export(THistoryExportFormat Format);
    bool IsExporting() const { return FExporting; }
    void SetSaveFileChooser(std::function<QString(THistoryExportFormat)> Chooser)
    {
        FChooseFile = std::move(Chooser);
    }

    HtmlView& WebInfo() { return *FWebInfo; }
    QComboBox* CbbPage() const { return FCbbPage; }
    QLabel* LbInfo() const { return FLbInfo; }
    QPushButton* btnClr() const { return FBtnClr; }
    QPushButton* BtnClose() const { return FBtnClose; }
    QLineEdit* EdtSearch() const { return FEdtSearch; }
    QPushButton* BtnSearch() const { return FBtnSearch; }
    QPushButton* BtnBack() const { return FBtnBack; }
    QPushButton* BtnExport() const { return FBtnExport; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildLayout();
    QWidget* BuildSearchBar();
    void OnFound(const THistorySearchResult& Result, const QString& Error);
    void ShowSearchPage(int PageIndex);
    void OnExported(const QString& Error);
    QString ChooseFile(THistoryExportFormat Format);
    THistoryView View() const;
    void ReportError(const QString& Text);
    void ClearRecords();
    void ShowPage(const std::vector<THistoryRow>& Page, const QString& Error);
    void OnCounted(const THistoryPager& Pager, const QString& Error);

    TDataManage& FStore;
    std::unique_ptr<HtmlView> FWebInfo;
    QComboBox* FCbbPage = nullptr;
    QLabel* FLbInfo = nullptr;
    QPushButton* FBtnClr = nullptr;
    QPushButton* FBtnClose = nullptr;
    QLineEdit* FEdtSearch = nullptr;
    QPushButton* FBtnSearch = nullptr;
    QPushButton* FBtnBack = nullptr;
    QPushButton* FBtnExport = nullptr;
    std::function<void(const QString&)> FOnError;
    std::function<QString(THistoryExportFormat)> FChooseFile;
    TReceivedHtmlPolicy FPolicy;

    QString FDeptID;
    int FRoomID = 0;
    QString FFromUser;
    QString FToUser;
    THistoryType FHistoryType = HT_PubMes;
    THistoryPager FPager;
    THistoryCounter FCounter;

    THistorySearcher FSearcher;
    QString FNeedle;
    THistorySearchResult FSearch;
    bool FInSearch = false;
    bool FExporting = false;
    QString FExportPath;
};
