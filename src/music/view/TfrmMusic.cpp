/*
 * The music dialog lists the folder's files, reads their lengths in the background and turns
 * button clicks into room commands. FillList builds the rows, marks the player's current piece and
 * starts a TMusicDurationReader for the rest; OnDurationRead fills each length in by full path.
 * OnPlay, OnPause and OnStop all go through SendCommand, which sends the item and records the new
 * play type on the player; each then updates the labels and ends the dialog with accept. Which
 * buttons are enabled comes from MusicButtonsFor, given the selection and the player's state.
 */
#include "TfrmMusic.h"

#include "core/FileFunctions.h"
#include "music/MusicDialogRules.h"
#include "music/TMusicDurationReader.h"
#include "music/TMusicPlay.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column indices in header order; the last column has an empty header.
enum TMusicColumn
{
    MC_Name,
    MC_Length,
    MC_Spare
};

// Each row keeps the file's full path under this role in the name column, because the shown text
// is only the file name.
constexpr int FileRole = Qt::UserRole;

} // namespace

TfrmMusic::TfrmMusic(TMusicPlay& Player, QString MusicFolder, TSendCommand SendCommand,
                     QWidget* Parent)
    : QDialog(Parent), FPlayer(Player), FMusicFolder(std::move(MusicFolder)),
      FSendCommand(std::move(SendCommand))
{
    BuildUi();
    FillList();
}

TfrmMusic::~TfrmMusic() = default;

void TfrmMusic::BuildUi()
{
    setWindowTitle(QStringLiteral("背景音乐设置"));
    resize(420, 360);
    auto* layout = new QVBoxLayout(this);
    FLvMusic = new QTreeWidget;
    FLvMusic->setRootIsDecorated(false);
    FLvMusic->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("时长"), QString()});
    // The name column takes the spare width, while the length and spare columns keep fixed widths.
    FLvMusic->header()->setStretchLastSection(false);
    FLvMusic->header()->setSectionResizeMode(MC_Name, QHeaderView::Stretch);
    FLvMusic->header()->resizeSection(MC_Length, 100);
    FLvMusic->header()->resizeSection(MC_Spare, 30);
    layout->addWidget(FLvMusic, 1);

    FLbNowMusic = new QLabel(MusicNameLabel({}));
    FLbState = new QLabel(MusicStateLabel(PT_Stop));
    for (QLabel* label : {FLbNowMusic, FLbState}) {
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
    }

    auto* buttons = new QHBoxLayout;
    FCbLoop = new QCheckBox(QStringLiteral("循环播放"));
    FBtnPlay = new QPushButton(QStringLiteral("播放"));
    FBtnPause = new QPushButton(QStringLiteral("暂停"));
    FBtnStop = new QPushButton(QStringLiteral("停止"));
    buttons->addWidget(FCbLoop);
    buttons->addStretch(1);
    buttons->addWidget(FBtnPlay);
    buttons->addWidget(FBtnPause);
    buttons->addWidget(FBtnStop);
    layout->addLayout(buttons);

    connect(FLvMusic, &QTreeWidget::itemSelectionChanged, this, &TfrmMusic::OnSelectionChanged);
    connect(FBtnPlay, &QPushButton::clicked, this, &TfrmMusic::OnPlay);
    connect(FBtnPause, &QPushButton::clicked, this, &TfrmMusic::OnPause);
    connect(FBtnStop, &QPushButton::clicked, this, &TfrmMusic::OnStop);
}

void TfrmMusic::FillList()
{
    // The folder search returns one path per line, and empty lines are dropped.
    const QStringList files =
        FindFilesByExt(FMusicFolder, QStringLiteral(".*")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList toMeasure;
    QTreeWidgetItem* current = nullptr;
    const QString playerName = QFileInfo(FPlayer.FileName()).fileName();
    for (const QString& file : files) {
        auto* row = new QTreeWidgetItem(FLvMusic);
        row->setText(MC_Name, QFileInfo(file).fileName());
        row->setData(MC_Name, FileRole, file);
        // The piece the player already has takes its length from the player and is not measured
        // again. Every other row shows a zero length until its reading arrives.
        if (file.compare(FPlayer.FileName(), Qt::CaseInsensitive) == 0) {
            row->setText(MC_Length, MusicDurationText(FPlayer.Length()));
        } else {
            row->setText(MC_Length, MusicDurationText(0));
            toMeasure.append(file);
        }
        // Matched by file name without the folder, ignoring case; only the first matching row is
        // taken.
        if (!current && !playerName.isEmpty() &&
            row->text(MC_Name).compare(playerName, Qt::CaseInsensitive) == 0)
            current = row;
    }
    // The dialog's state starts from the player only when the player's piece is listed; otherwise
    // the name stays empty and the state stays stopped.
    if (current) {
        FNowMusicName = current->text(MC_Name);
        FNowPlayType = FPlayer.PlayType();
        FLvMusic->setCurrentItem(current);
        FCbLoop->setChecked(FPlayer.IsLoop());
    }
    OnSelectionChanged();
    UpdateLabels();

    // With nothing to measure, no reader is made and DurationsDone is true at once.
    FDurationsDone = toMeasure.isEmpty();
    if (FDurationsDone)
        return;
    // The reader is a child of the dialog, so it is destroyed with the dialog and any readings
    // still pending are dropped.
    FReader = new TMusicDurationReader(this);
    connect(FReader, &TMusicDurationReader::DurationRead, this, &TfrmMusic::OnDurationRead);
    connect(FReader, &TMusicDurationReader::Finished, this, [this] { FDurationsDone = true; });
    FReader->Start(toMeasure);
}

void TfrmMusic::OnDurationRead(const QString& File, qint64 Milliseconds)
{
    for (int i = 0; i < FLvMusic->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = FLvMusic->topLevelItem(i);
        // There is no break, so every row with this path is updated.
        if (row->data(MC_Name, FileRole).toString() == File)
            row->setText(MC_Length, MusicDurationText(Milliseconds));
    }
}

bool TfrmMusic::IsPlayerPiece(const QString& Caption) const
{
    const QString playerName = QFileInfo(FPlayer.FileName()).fileName();
    // An empty player file name matches no row, so no row counts as the player's piece before one
    // has started.
    return !playerName.isEmpty() && Caption.compare(playerName, Qt::CaseInsensitive) == 0;
}

void TfrmMusic::OnSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = FLvMusic->selectedItems();
    TMusicSelection selection;
    selection.HasSelection = !selected.isEmpty();
    // Only the first selected row counts.
    selection.IsPlayerPiece = selection.HasSelection && IsPlayerPiece(selected.first()->text(MC_Name));
    selection.PlayerHasPiece = !FPlayer.FileName().isEmpty();
    selection.PlayerPlayType = FPlayer.PlayType();
    const TMusicButtons buttons = MusicButtonsFor(selection);
    FCbLoop->setEnabled(buttons.Loop);
    FBtnPlay->setEnabled(buttons.Play);
    FBtnPause->setEnabled(buttons.Pause);
    FBtnStop->setEnabled(buttons.Stop);
    // For the player's piece, the loop box shows the player's own flag rather than the last choice
    // made in the dialog.
    if (selection.IsPlayerPiece)
        FCbLoop->setChecked(FPlayer.IsLoop());
}

void TfrmMusic::UpdateLabels()
{
    FLbNowMusic->setText(MusicNameLabel(FNowMusicName));
    FLbState->setText(MusicStateLabel(FNowPlayType));
}

void TfrmMusic::SendCommand(int PlayType, const QString& FileName)
{
    TMusicItem item;
    item.RoomID = FRoomID;
    item.PlayType = PlayType;
    item.FileName = FileName;
    // The loop flag is read from the box at the time of sending, for every command.
    item.IsLoop = FCbLoop->isChecked();
    // With no sender set, the command goes nowhere, but the play type is still recorded on the
    // player and in the dialog.
    if (FSendCommand)
        FSendCommand(item);
    FPlayer.SetPlayType(PlayType);
    FNowPlayType = PlayType;
}

void TfrmMusic::OnPlay()
{
    const QList<QTreeWidgetItem*> selected = FLvMusic->selectedItems();
    if (selected.isEmpty())
        return;
    const QString name = selected.first()->text(MC_Name);
    // While the player is paused, Play asks to resume rather than restart, whichever row is
    // selected.
    SendCommand(FPlayer.PlayType() == PT_Pause ? PT_Resume : PT_Play, name);
    FNowMusicName = name;
    UpdateLabels();
    FCbLoop->setEnabled(false);
    FBtnPlay->setEnabled(false);
    FBtnPause->setEnabled(true);
    FBtnStop->setEnabled(true);
    accept();
}

void TfrmMusic::OnPause()
{
    // Pause and Stop name the piece the dialog holds as current, which is empty if none was set.
    SendCommand(PT_Pause, FNowMusicName);
    UpdateLabels();
    FBtnPlay->setEnabled(true);
    FBtnStop->setEnabled(true);
    FBtnPause->setEnabled(false);
    accept();
}

void TfrmMusic::OnStop()
{
    SendCommand(PT_Stop, FNowMusicName);
    // After Stop the dialog holds no current piece, so the name label shows the empty name.
    FNowMusicName.clear();
    UpdateLabels();
    FCbLoop->setEnabled(true);
    FBtnPlay->setEnabled(true);
    FBtnPause->setEnabled(false);
    FBtnStop->setEnabled(false);
    accept();
}
