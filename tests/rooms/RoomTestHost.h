/*
 * Declares a room host for tests that stands in for the main window: each notification the hall
 * sends is appended to a public list or counter, and each query returns a public field the test
 * sets beforehand. Tests read and clear these members directly, and the record types with
 * defaulted equality can be compared whole with EXPECT_EQ. Built with the default constructor, the
 * host has no client and no FTP account, so picture uploads are only recorded.
 */
#pragma once

#include "ui/rooms/logic/IRoomHost.h"

#include <QList>
#include <QString>
#include <QStringList>

class TVekAppClient;

namespace quillon::test {

// The main window as the room hall sees it. Picture uploads go through the real FTP worker to
// the given server and, once stored, are announced to the room through the client, as the
// main window does.
class RoomTestHost : public IRoomHost
{
public:
    // One entry per upload request, recorded whether or not an upload runs; the user ID is not
    // kept.
    struct TUpload
    {
        int UploadType;
        int RoomID;
        QString SaveName;
        QString FileName;
    };
    // An empty Host turns real uploads off.
    struct TFtpAccount
    {
        QString Host;
        int Port = 0;
        QString User;
        QString Password;
    };

    RoomTestHost() = default;
    // The client is not owned; when uploads are on it must outlive the host.
    RoomTestHost(TVekAppClient* Client, TFtpAccount Ftp);

    void ShowChildForm(const QString& Caption, const std::function<QWidget*()>& Create) override;
    void CreateSendImgThread(int AUploadType, int ARoomID, const QString& AUserID,
                             const QString& ASaveName, const QString& AFileName) override;
    void FlashMainWindow() override { ++Flashes; }
    // Null unless a test sets Store.
    TDataManage* DataManage() override { return Store; }
    bool RoomSoundEnabled() const override { return SoundOn; }
    // The module list handed to the hall as a comma-separated string; empty by default.
    QString ModuleList() const override { return Modules; }
    void ShowTalkForm(const QString& UserID) override { TalkForms.append(UserID); }
    void ShowCmdStr(const QString& ACmdStr, const QString& ACmdFrom) override
    {
        CmdStrs.append({ACmdStr, ACmdFrom});
    }
    void ShowRoomHistory(const QString& DeptID, int RoomID, const QString& FromUser,
                         THistoryType HistoryType) override
    {
        Histories.append({DeptID, RoomID, FromUser, HistoryType});
    }
    QString CoursePluginPath() const override { return CoursePlugin; }
    TScreenCapture* ScreenCapture() override { return Capture; }
    TMusicPlay* MusicPlay() override { return Music; }
    void ShowHintNotice(const QString& Title, const QString& Html) override
    {
        Hints.append({Title, Html});
    }
    void ShowRoomPage(TInfoPage Page, int RoomID, const QString& Caption) override
    {
        RoomPages.append({Page, RoomID, Caption});
    }
    void RoomMessageShown(const TMessageItem& Item, bool RoomActive) override;

    TDataManage* Store = nullptr;
    TMusicPlay* Music = nullptr;
    TScreenCapture* Capture = nullptr;
    bool SoundOn = true;
    QString Modules;
    // The default lies under /nonexistent; tests that need a runnable plug-in set their own path.
    QString CoursePlugin = QStringLiteral("/nonexistent/RIDederoVid.exe");
    int Flashes = 0;
    // Counts only images the real FTP worker reports as stored, so it stays zero when uploads are
    // off.
    int StoredPictures = 0;
    QList<TUpload> Uploads;
    QStringList TalkForms;
    // One entry per RoomMessageShown call, with the room's active state at that moment.
    struct TShownMessage
    {
        int RoomID = 0;
        QString FromUser;
        bool IsHistory = false;
        bool RoomActive = false;
    };
    QList<TShownMessage> ShownMessages;
    struct TRoomPage
    {
        TInfoPage Page;
        int RoomID = 0;
        QString Caption;
        // Defaulted equality lets EXPECT_EQ compare whole records.
        bool operator==(const TRoomPage&) const = default;
    };
    QList<TRoomPage> RoomPages;
    QList<QPair<QString, QString>> Hints;    // title, content
    struct THistoryOpened
    {
        QString DeptID;
        int RoomID = 0;
        QString FromUser;
        THistoryType Type = HT_PubMes;
        bool operator==(const THistoryOpened&) const = default;
    };
    QList<THistoryOpened> Histories;
    QList<QPair<QString, QString>> CmdStrs; // hidden string, source room

private:
    TVekAppClient* FClient = nullptr;
    TFtpAccount FFtp;
};

} // namespace quillon::test
