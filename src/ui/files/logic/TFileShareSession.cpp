/*
 * Runs one owner's shared-files list: SetToUserID fixes the caption and rights and starts a
 * refresh, whose timer sends GetShareFileList after its counted ticks, and the client's replies
 * come back through the handlers Subscribe installs. Each request enters the waiting state through
 * EnabledControl(false) and its reply leaves it, while the wait timer reports a time-out. An
 * upload moves through Digesting, Requested and Transferring: the stored name is computed,
 * AddFileShare is sent, the FTP worker sends the bytes, and the FileUpEnd reply adds the row.
 * Downloads go to the session's own queue once password and save path are settled.
 */
#include "ui/files/logic/TFileShareSession.h"

#include "core/DateTimeValue.h"
#include "core/RecordJson.h"
#include "net/TVekAppClient.h"
#include "transfer/TDownFileQueue.h"
#include "transfer/TFtpUpload.h"
#include "transfer/TransferNames.h"
#include "ui/files/logic/IFileShareDialogs.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace {

// The subscriber of each client's file events; GUI thread only.
QHash<const TVekAppClient*, TFileShareSession*>& Subscribers()
{
    // Keyed by client, so a second session on the same client replaces the first one's entry;
    // Unsubscribe compares the stored session with itself before clearing anything.
    static QHash<const TVekAppClient*, TFileShareSession*> subscribers;
    return subscribers;
}

} // namespace

TFileShareSession::TFileShareSession(TVekAppClient& Client, IFileShareDialogs& Dialogs,
                                     TTimings Timings, QObject* Parent)
    : QObject(Parent), FClient(Client), FDialogs(Dialogs),
      FDownloads(std::make_unique<TDownFileQueue>())
{
    // Both timers repeat and their ticks are counted instead of lengthening the interval; with the
    // default 1000 ms the wait gives up about 17 seconds after it began.
    FTmrWait.setInterval(Timings.WaitMs);
    FTmrRefresh.setInterval(Timings.RefreshMs);
    connect(&FTmrWait, &QTimer::timeout, this, &TFileShareSession::OnWaitTick);
    connect(&FTmrRefresh, &QTimer::timeout, this, &TFileShareSession::OnRefreshTick);
    connect(FDownloads.get(), &TDownFileQueue::DownloadProgress, this,
            [this](int Percent) { SetStatus(QStringLiteral("下载进度：%1%").arg(Percent)); });
    // The end of a download is shown too: without it a failure would look like a stall.
    connect(FDownloads.get(), &TDownFileQueue::DownloadDone, this, [this](const QString&, bool Ok) {
        SetStatus(Ok ? QStringLiteral("下载完成！") : QStringLiteral("下载文件失败！"));
    });
    // Done at construction, so replies reach this session even before SetToUserID, and a later
    // session on the same client takes them over.
    Subscribe();
}

TFileShareSession::~TFileShareSession()
{
    // Unsubscribing comes first, so no client reply reaches a session that is being destroyed.
    Unsubscribe();
    // A closed window abandons its upload; the server keeps the entry unconfirmed.
    if (FUploadWorker)
        FUploadWorker->Interrupt();
    FDownloads->Terminate();
}

void TFileShareSession::Subscribe()
{
    // insert replaces any earlier session's entry for this client, just as the setters below
    // overwrite that session's handlers.
    Subscribers().insert(&FClient, this);
    FClient.SetOnGetFileList(
        [this](bool IsOk, const QString& FileList) { OnGetFileList(IsOk, FileList); });
    FClient.SetOnAddFileShare([this](bool IsOk, int ID) { OnAddFileShare(IsOk, ID); });
    FClient.SetOnFileUpEnd([this](int ID) { OnFileUpEnd(ID); });
    FClient.SetOnEditFileShare(
        [this](bool IsOk, const QString& FileInfo) { OnEditFileShare(IsOk, FileInfo); });
    FClient.SetOnDelFileShare([this](bool IsOk, int ID) { OnDelFileShare(IsOk, ID); });
}

void TFileShareSession::Unsubscribe()
{
    auto it = Subscribers().find(&FClient);
    // A session whose entry a later one replaced leaves the handlers alone, because they now call
    // the later session.
    if (it == Subscribers().end() || it.value() != this)
        return;
    Subscribers().erase(it);
    FClient.SetOnGetFileList({});
    FClient.SetOnAddFileShare({});
    FClient.SetOnFileUpEnd({});
    FClient.SetOnEditFileShare({});
    FClient.SetOnDelFileShare({});
}

void TFileShareSession::SetToUserID(const QString& UserID)
{
    FToUserID = UserID;
    // An ID not found among the contacts gives the own-list caption and full rights; a contact's
    // list takes its rights from the login user type.
    const TMeInfo* contact = FClient.FindFriendInfoByID(UserID);
    FCaption = FileShareCaption(contact);
    FRights = FileShareRightsFor(contact != nullptr, FClient.MeInfo().UserType);
    Refresh();
}

// False enters the waiting state, true leaves it.
void TFileShareSession::EnabledControl(bool Enabled)
{
    // Enabling stops the wait timer and clears its count; disabling starts it only when it is not
    // running, so repeated calls while waiting (each refresh tick makes one) do not restart the
    // count.
    if (Enabled) {
        FTmrWait.stop();
        FWaitCount = 0;
    } else if (!FTmrWait.isActive()) {
        FTmrWait.start();
    }
    // WaitingChanged is emitted only when the state really changes.
    if (FWaiting == !Enabled)
        return;
    FWaiting = !Enabled;
    Q_EMIT WaitingChanged(FWaiting);
}

void TFileShareSession::OnWaitTick()
{
    // Ticks 1 to 16 only count; the 17th reports the time-out.
    if (FWaitCount < CountedTicks) {
        ++FWaitCount;
        return;
    }
    // The window stays waiting: a late reply still ends the wait.
    FTmrWait.stop();
    FWaitCount = 0;
    FDialogs.ShowError(QStringLiteral("请求服务器超时！"));
}

void TFileShareSession::SetStatus(const QString& Text)
{
    FStatus = Text;
    Q_EMIT StatusChanged(Text);
}

void TFileShareSession::SetRows(QList<TFileItem> Rows)
{
    FRows = std::move(Rows);
    Q_EMIT RowsChanged();
}

void TFileShareSession::Refresh()
{
    // Rows are cleared at once; start() on a running timer restarts it, so a second Refresh begins
    // the count again.
    SetRows({});
    FRefreshCount = 0;
    FTmrRefresh.start();
}

void TFileShareSession::OnRefreshTick()
{
    // Each tick keeps the window waiting, so the wait timer starts at the first tick and its count
    // includes the delay before the request: with 300 ms the request leaves on the 17th tick,
    // about 5.1 seconds in.
    EnabledControl(false);
    if (FRefreshCount < CountedTicks) {
        ++FRefreshCount;
        return;
    }
    FRefreshCount = 0;
    FTmrRefresh.stop();
    FClient.GetShareFileList(FToUserID);
}

void TFileShareSession::OnGetFileList(bool IsOk, const QString& FileList)
{
    // Rows are cleared before the reply is read, so a failed or empty reply leaves the table empty
    // while FFileList still holds the last non-empty text.
    SetRows({});
    if (!IsOk) {
        FDialogs.ShowError(QStringLiteral("获取文件列表失败！"));
    } else if (QList<TFileItem> rows = ReadFileList(FileList); !rows.isEmpty()) {
        // An empty list, sent as nothing or as "[]", keeps the last one, so a search still
        // finds its entries.
        FFileList = FileList;
        SetRows(std::move(rows));
    }
    // Every reply, good or bad, ends the wait.
    EnabledControl(true);
}

bool TFileShareSession::Search(const QString& Keyword)
{
    if (Keyword.trimmed().isEmpty())
        return false;
    // Searches FFileList, the last list text received, not the rows shown now.
    SetRows(SearchFileList(FFileList, Keyword));
    return true;
}

void TFileShareSession::Upload()
{
    if (!FRights.Upload || IsBusy())
        return;
    // The check keeps the dialog open until the chosen path is an existing regular file.
    const auto input = FDialogs.AskNewFile([this](const TFileEntryInput& Input) {
        if (QFileInfo(Input.FileName).isFile())
            return true;
        FDialogs.ShowError(QStringLiteral("本地文件不存在，请重新选择！"));
        return false;
    });
    // Uploading is checked again after the dialog returns so a second upload never starts on top
    // of one; password and note are trimmed, the path is not.
    if (input && !IsUploading())
        AddUpFileTask(input->FileName, input->Pwd.trimmed(), input->Mark.trimmed());
}

void TFileShareSession::AddUpFileTask(const QString& Path, const QString& Pwd, const QString& Mark)
{
    TFileItem item;
    item.FileName = Path;
    item.Pwd = Pwd;
    item.Mark = Mark;
    item.UserId = FClient.MeInfo().UserId;
    item.IsOk = false;
    // Taken before the digest; QFileInfo gives 0 for a file it cannot find.
    item.FileSize = QFileInfo(Path).size();
    // Digesting already counts as uploading, so IsBusy refuses every command from here on.
    SetUploadStage(TUploadStage::Digesting);
    SetStatus(QStringLiteral("正在准备上传文件..."));
    // Digesting a large file takes a while; the server is not waited for until it is asked,
    // so the time-out counts from the request, not from the start of the digest.
    MakeFileSaveNameAsync(Path, this, [this, item](const QString& SaveName) mutable {
        item.SaveName = SaveName;
        SendUploadRequest(std::move(item));
    });
}

void TFileShareSession::SendUploadRequest(TFileItem Item)
{
    // The file went away or could not be read while it was digested.
    if (Item.SaveName.isEmpty()) {
        FDialogs.ShowError(QStringLiteral("上传文件失败！"));
        EndUpload();
        return;
    }
    // The date is stamped when the request is sent, not when the file was chosen.
    Item.Date = NowDateTimeText();
    FFileItem = std::move(Item);
    SetUploadStage(TUploadStage::Requested);
    // The wait starts with the request; OnAddFileShare ends it either by failing or by handing
    // over to the worker.
    EnabledControl(false);
    FClient.AddFileShare(FFileItem);
}

void TFileShareSession::OnAddFileShare(bool IsOk, int ID)
{
    // Replies that do not answer a pending request are dropped, e.g. one arriving after EndUpload
    // set the stage back to None.
    if (FUploadStage != TUploadStage::Requested)
        return;
    if (!IsOk) {
        FDialogs.ShowError(QStringLiteral("上传文件失败！"));
        EndUpload();
        return;
    }
    // The server's ID goes to the worker and is what OnFileUpEnd matches against.
    FFileItem.ID = ID;
    SetUploadStage(TUploadStage::Transferring);
    StartUploadWorker();
}

void TFileShareSession::StartUploadWorker()
{
    TFtpUploadJob job;
    job.Host = FClient.FtpHost();
    job.Port = FClient.FtpPort();
    job.UserName = FClient.FtpUser();
    job.UserPwd = FClient.FtpPwd();
    job.RootDir = FClient.FtpRootDir();
    job.FileName = FFileItem.FileName;
    job.SaveName = FFileItem.SaveName;
    job.UserID = FClient.MeInfo().UserId;
    job.FileID = FFileItem.ID;
    job.UploadType = TUploadType::UT_ShareFile;
    auto* worker = new TFtpUpload(job);
    // Held through a QPointer, which turns null if the worker is deleted, so the destructor only
    // interrupts a live one.
    FUploadWorker = worker;
    connect(worker, &TFtpUpload::UploadBegin, this, [this] {
        SetStatus(QStringLiteral("正在准备上传文件..."));
        EnabledControl(false);
    });
    // Progress clears the wait count, so a long transfer never reaches the 17th tick.
    connect(worker, &TFtpUpload::UploadProgress, this, [this](int Percent) {
        // Bytes are moving: a long upload is no silent server.
        FWaitCount = 0;
        SetStatus(QStringLiteral("上传进度：%1%").arg(Percent));
    });
    connect(worker, &TFtpUpload::ShareFileStored, this,
            [this](int FileID) { FClient.FileUpEnd(FileID); });
    connect(worker, &TFtpUpload::UploadFailed, this, [this] {
        SetStatus(QStringLiteral("上传文件出错咯！"));
        EndUpload();
    });
    worker->Start();
}

void TFileShareSession::SetUploadStage(TUploadStage Stage)
{
    const bool was = IsUploading();
    FUploadStage = Stage;
    // UploadingChanged fires only when IsUploading flips: None to Digesting emits true, Digesting
    // to Requested emits nothing.
    if (was != IsUploading())
        Q_EMIT UploadingChanged(IsUploading());
}

void TFileShareSession::EndUpload()
{
    // Every way an upload ends comes through here: the worker pointer is dropped without deleting,
    // the item emptied, the stage reset and the wait ended.
    FUploadWorker = nullptr;
    FFileItem = {};
    SetUploadStage(TUploadStage::None);
    EnabledControl(true);
}

void TFileShareSession::OnFileUpEnd(int ID)
{
    // Only the reply for the ID of the upload under way counts.
    if (FUploadStage != TUploadStage::Transferring || ID != FFileItem.ID)
        return;
    // The file joined the uploader's own list; a window showing another list does not get a
    // row that its next refresh would take away again.
    if (SameTextAscii(FToUserID, FClient.MeInfo().UserId)) {
        TFileItem row = FFileItem;
        // The local path shrinks to its last element, e.g. "C:\docs\plan.txt" becomes "plan.txt".
        row.FileName = FileNamePart(FFileItem.FileName);
        row.IsOk = true;
        // Appended directly, so FFileList is unchanged and a search finds the new file only after
        // the next refresh.
        FRows.append(row);
        Q_EMIT RowsChanged();
    }
    SetStatus(QStringLiteral("上传文件完成！"));
    EndUpload();
}

void TFileShareSession::Edit(int Row)
{
    if (!FRights.Edit || IsBusy() || Row < 0 || Row >= FRows.size())
        return;
    // Replies arrive while the dialog is open and may rebuild or shorten the list: the change
    // belongs to this file, wherever its row has gone.
    const int id = FRows[Row].ID;
    // The row is still valid at this call; the dialog fills itself from it.
    const auto input = FDialogs.AskEditFile(FRows[Row], [this](const TFileEntryInput& Input) {
        if (!Input.FileName.trimmed().isEmpty())
            return true;
        FDialogs.ShowError(QStringLiteral("文件名称不能为空！"));
        return false;
    });
    if (!input)
        return;
    // The row is looked up again by ID because the list may have changed while the dialog was
    // open.
    const bool listed = std::any_of(FRows.cbegin(), FRows.cend(),
                                    [id](const TFileItem& File) { return File.ID == id; });
    if (!listed) {
        FDialogs.ShowError(QStringLiteral("该共享文件已不在列表中，修改未保存！"));
        return;
    }
    // Sent by ID with trimmed values; the row changes only when OnEditFileShare's reply comes.
    FClient.EditFileShare(id, input->FileName.trimmed(), input->Pwd.trimmed(),
                          input->Mark.trimmed());
}

void TFileShareSession::OnEditFileShare(bool IsOk, const QString& FileInfo)
{
    // Parsed even on failure; an ID of 0 counts as a reply that names no row.
    const TFileItem info = ReadFileInfo(FileInfo);
    // A refused change is not shown as made.
    if (!IsOk) {
        FDialogs.ShowError(QStringLiteral("修改文件信息失败！"));
    } else if (info.ID != 0) {
        // Searches from the end and updates only the first match found there.
        for (qsizetype i = FRows.size() - 1; i >= 0; --i) {
            if (FRows[i].ID != info.ID)
                continue;
            FRows[i].FileName = info.FileName;
            FRows[i].Pwd = info.Pwd;
            FRows[i].Mark = info.Mark;
            Q_EMIT RowsChanged();
            break;
        }
    }
    EnabledControl(true);
}

void TFileShareSession::Delete(int Row)
{
    if (!FRights.Delete || IsBusy() || Row < 0 || Row >= FRows.size())
        return;
    // A copy, so the question and the request use this file's ID and stored name whatever happens
    // to FRows meanwhile.
    const TFileItem file = FRows[Row];
    if (!FDialogs.AskQuestion(QStringLiteral("确定要删除共享文件[%1]吗！").arg(file.FileName)))
        return;
    EnabledControl(false);
    // The stored name goes along with the ID; the reply ends the wait started just before.
    FClient.DelFileShare(file.ID, file.SaveName);
}

void TFileShareSession::OnDelFileShare(bool IsOk, int ID)
{
    if (IsOk) {
        // Every row with that ID is removed, and RowsChanged fires only if one was.
        const qsizetype removed =
            FRows.removeIf([ID](const TFileItem& File) { return File.ID == ID; });
        if (removed > 0)
            Q_EMIT RowsChanged();
    } else {
        FDialogs.ShowError(QStringLiteral("删除文件共享失败！"));
    }
    EnabledControl(true);
}

void TFileShareSession::Download(int Row)
{
    // No rights are checked: anyone viewing the list may download.
    if (Row < 0 || Row >= FRows.size())
        return;
    const TFileItem file = FRows[Row];
    // The dialog's check refuses blank text, so only a cancel or a typed text comes back; anything
    // but an exact match, extra spaces included, is refused.
    if (!file.Pwd.isEmpty()) {
        const auto typed = FDialogs.AskPassword([this](const QString& Text) {
            if (!Text.trimmed().isEmpty())
                return true;
            FDialogs.ShowInformation(QStringLiteral("请输入密码！"));
            return false;
        });
        if (!typed)
            return;
        if (CheckDownloadPassword(*typed, file.Pwd) != TPasswordCheck::Right) {
            FDialogs.ShowError(QStringLiteral("密码不正确，您无权下载该文件！"));
            return;
        }
    }
    const QString suggested = SuggestedSaveName(file.FileName);
    // The suffix comes from the cleaned suggestion, e.g. "report.final.pdf" gives "pdf".
    const auto path = FDialogs.AskSavePath(suggested, QFileInfo(suggested).suffix());
    // An empty path is treated like a cancel.
    if (!path || path->isEmpty())
        return;
    auto task = std::make_unique<TDownTaskItem>();
    // The owner is the list's owner, FToUserID; the URL is empty when owner or stored name is
    // rejected.
    task->URL = MakeShareDownloadUrl(FClient.FileWebRoot(), FToUserID, file.SaveName);
    task->SaveName = *path;
    // Older uploaders listed some files with no size or 0; such a size says nothing.
    task->MaxSize = file.FileSize > 0 ? file.FileSize : FDownloadCap;
    // A rejected address only sets the status; the task is discarded without a box.
    if (task->URL.isEmpty()) {
        SetStatus(QStringLiteral("下载文件失败！"));
        return;
    }
    // The queue takes the task; progress and completion come back through the connections made in
    // the constructor.
    FDownloads->AddTask(std::move(task));
}
