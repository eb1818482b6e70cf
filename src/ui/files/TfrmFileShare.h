#pragma once

#include <QWidget>
#include <memory>

class IFileShareDialogs;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class TFileShareSession;
class TVekAppClient;

// One owner's shared files: a top-level window of its own that frees itself when closed. A
// thin view over TFileShareSession: it lists the session's rows (names from the server only
// as plain text), shows its waiting state and status text, and turns clicks into session
// calls. Dialogs come from Dialogs when given (tests), otherwise real ones.
class TfrmFileShare : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmFileShare(TVekAppClient& Client, IFileShareDialogs* Dialogs = nullptr,
                           QWidget* Parent = nullptr);
    ~TfrmFileShare() override;

    // Whose list to show; set once, right after creation. Starts the first refresh.
    void SetToUserID(const QString& UserID);
    QString ToUserID() const;

    TFileShareSession& Session() const { return *FSession; }
    // Index of the selected row, -1 when none.
    int SelectedRow() const;

    void Download();
    void Edit();
    void Delete();
    void Upload();
    void Search();
    void Refresh();

    // Parts a test needs to reach.
    QTreeWidget* ListViewFile() const { return FListViewFile; }
    QPushButton* BtnDownload() const { return FBtnDownload; }
    QPushButton* BtnEdit() const { return FBtnEdit; }
    QPushButton* BtnDelete() const { return FBtnDelete; }
    QPushButton* BtnUpload() const { return FBtnUpload; }
    QPushButton* BtnSearch() const { return FBtnSearch; }
    QPushButton* BtnRefresh() const { return FBtnRefresh; }
    QLineEdit* EdtKeyWord() const { return FEdtKeyWord; }
    QLabel* PlWait() const { return FPlWait; }
    QString StatusMessage() const;
    QMenu* ContextMenu() const { return FMenu; }

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void BuildUi();
    QWidget* BuildToolRow();
    void BuildStatusBar(QWidget* Bar);
    void BuildMenu();
    void ShowRows();
    void ApplyState();
    void PlaceWaitPanel();

    TVekAppClient& FClient;
    std::unique_ptr<IFileShareDialogs> FOwnDialogs;
    std::unique_ptr<TFileShareSession> FSession;

    QPushButton* FBtnDownload = nullptr;
    QPushButton* FBtnEdit = nullptr;
    QPushButton* FBtnDelete = nullptr;
    QPushButton* FBtnUpload = nullptr;
    QPushButton* FBtnSearch = nullptr;
    QPushButton* FBtnRefresh = nullptr;
    QLineEdit* FEdtKeyWord = nullptr;
    QTreeWidget* FListViewFile = nullptr;
    QLabel* FStatusMessage = nullptr;
    QLabel* FPlWait = nullptr;
    QMenu* FMenu = nullptr;
    QAction* FActDownload = nullptr;
    QAction* FActEdit = nullptr;
    QAction* FActDelete = nullptr;
    QAction* FActUpload = nullptr;
    QAction* FActRefresh = nullptr;
};
