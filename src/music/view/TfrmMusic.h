#pragma once

#include "core/TMusicItem.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class TMusicDurationReader;
class TMusicPlay;

// "背景音乐设置": chooses the room's piece and sends play, pause and stop to the room. Nothing
// plays here: the player follows the command once the server relays it back.
class TfrmMusic : public QDialog
{
    Q_OBJECT

public:
    using TSendCommand = std::function<void(const TMusicItem& Item)>;

    // Lists every file below MusicFolder; lengths fill in as they are read.
    TfrmMusic(TMusicPlay& Player, QString MusicFolder, TSendCommand SendCommand,
              QWidget* Parent = nullptr);
    ~TfrmMusic() override;

    int RoomID() const { return FRoomID; }
    void SetRoomID(int Value) { FRoomID = Value; }
    QString NowMusicName() const { return FNowMusicName; }
    int NowPlayType() const { return FNowPlayType; }

    QTreeWidget* LvMusic() const { return FLvMusic; }
    QLabel* LbNowMusic() const { return FLbNowMusic; }
    QLabel* LbState() const { return FLbState; }
    QCheckBox* CbLoop() const { return FCbLoop; }
    QPushButton* BtnPlay() const { return FBtnPlay; }
    QPushButton* BtnPause() const { return FBtnPause; }
    QPushButton* BtnStop() const { return FBtnStop; }
    // Whether every length has been read (tests wait on it).
    bool DurationsDone() const { return FDurationsDone; }

private:
    void BuildUi();
    void FillList();
    void OnDurationRead(const QString& File, qint64 Milliseconds);
    void OnSelectionChanged();
    void UpdateLabels();
    void SendCommand(int PlayType, const QString& FileName);
    void OnPlay();
    void OnPause();
    void OnStop();
    bool IsPlayerPiece(const QString& Caption) const;

    TMusicPlay& FPlayer;
    QString FMusicFolder;
    TSendCommand FSendCommand;
    int FRoomID = 0;
    QString FNowMusicName;
    int FNowPlayType = PT_Stop;
    bool FDurationsDone = false;

    QTreeWidget* FLvMusic = nullptr;
    QLabel* FLbNowMusic = nullptr;
    QLabel* FLbState = nullptr;
    QCheckBox* FCbLoop = nullptr;
    QPushButton* FBtnPlay = nullptr;
    QPushButton* FBtnPause = nullptr;
    QPushButton* FBtnStop = nullptr;
    TMusicDurationReader* FReader = nullptr;
};
