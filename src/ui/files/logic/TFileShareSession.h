#pragma once

#include "core/TContentLimits.h"
#include "core/TFileItem.h"
#include "ui/files/logic/FileShareRules.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

class IFileShareDialogs;
class TDownFileQueue;
class TFtpUpload;
class TVekAppClient;

// Everything the shared-files window does for one owner's list, without a widget: the rows,
// the waiting state with its timers, the requests and their replies, uploads through an FTP
// worker and downloads through this session's HTTP worker. The window shows Rows(), the
// waiting state and the status text, and asks through IFileShareDialogs.
//
// The service client's file events have one subscriber each: the session created last
// receives them, and a session that goes away clears the ones that still point at it.
class TFileShareSession : public QObject
{
    Q_OBJECT
public:
    struct TTimings
    {
        int RefreshMs = 300; // a refresh sends its request on the 17th tick
        int WaitMs = 1000;   // the wait gives up on its 17th tick
    };
    static constexpr int CountedTicks = 16;

    TFileShareSession(TVekAppClient& Client, IFileShareDialogs& Dialogs, TTimings Timings,
                      QObject* Parent = nullptr);
    ~TFileShareSession() override;

    // Whose list this is; looked up among the contacts for the caption and the rights (not a
    // contact: the user's own list). Starts a refresh. Set once.
    void SetToUserID(const QString& UserID);
    QString ToUserID() const { return FToUserID; }
    QString Caption() const { return FCaption; }
    TFileShareRights Rights() const { return FRights; }

    const QList<TFileItem>& Rows() const { return FRows; }
    bool IsWaiting() const { return FWaiting; }
    QString StatusText() const { return FStatus; }
    // An upload is under way, from the digest of its file to the server's confirmation. The
    // window takes every command off meanwhile: one upload at a time.
    bool IsUploading() const { return FUploadStage != TUploadStage::None; }
    // Nothing may be started: the window waits for the server or an upload is under way.
    bool IsBusy() const { return FWaiting || IsUploading(); }

    // The most a download of a file listed without a size may fetch.
    void SetDownloadCap(qint64 Bytes) { FDownloadCap = Bytes; }

    void Refresh();
    // Shows the entries of the last list whose names contain Keyword; false when the keyword is
    // blank (the window then puts the cursor in the keyword box).
    bool Search(const QString& Keyword);
    void Upload();
    void Edit(int Row);
    void Delete(int Row);
    void Download(int Row);

Q_SIGNALS:
    void RowsChanged();
    void WaitingChanged(bool Waiting);
    void UploadingChanged(bool Uploading);
    void StatusChanged(const QString& Text);

private:
    void Subscribe();
    void Unsubscribe();
    void EnabledControl(bool Enabled);
    void SetStatus(const QString& Text);
    void SetRows(QList<TFileItem> Rows);
    void OnRefreshTick();
    void OnWaitTick();

    enum class TUploadStage
    {
        None,
        Digesting,    // the file's stored name is being computed; nothing sent yet
        Requested,    // AddFileShare sent
        Transferring, // the server gave the entry its ID; the worker sends the bytes
    };

    void AddUpFileTask(const QString& Path, const QString& Pwd, const QString& Mark);
    void SendUploadRequest(TFileItem Item);
    void StartUploadWorker();
    void SetUploadStage(TUploadStage Stage);
    void EndUpload();

    void OnGetFileList(bool IsOk, const QString& FileList);
    void OnAddFileShare(bool IsOk, int ID);
    void OnFileUpEnd(int ID);
    void OnEditFileShare(bool IsOk, const QString& FileInfo);
    void OnDelFileShare(bool IsOk, int ID);

    TVekAppClient& FClient;
    IFileShareDialogs& FDialogs;
    QString FToUserID;
    QString FCaption;
    TFileShareRights FRights;
    QList<TFileItem> FRows;
    QString FFileList;
    QString FStatus;

    bool FWaiting = false;
    QTimer FTmrWait;
    int FWaitCount = 0;
    QTimer FTmrRefresh;
    int FRefreshCount = 0;

    TUploadStage FUploadStage = TUploadStage::None;
    TFileItem FFileItem; // the upload that was sent; filled only once its digest is done
    QPointer<TFtpUpload> FUploadWorker;
    std::unique_ptr<TDownFileQueue> FDownloads;
    qint64 FDownloadCap = TContentLimits().MaxDownloadBytes;
};
