/*
 * Builds the headset test window around one THeadsetCheck, which it takes as a child, and keeps
 * the buttons in step with the check. The record and play buttons each start a check step and are
 * disabled while it runs. The check's finished and failed signals all end in SetIdle, which writes
 * the message and re-enables only what the devices and the recording allow. The level signal
 * drives the progress bar.
 */
#include "music/view/TfrmHeadsetTest.h"

#include "music/THeadsetCheck.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmHeadsetTest::TfrmHeadsetTest(THeadsetCheck* Check, int RecordMs, QWidget* Parent)
    : QWidget(Parent, Qt::Window), FCheck(Check ? Check : THeadsetCheck::WithDefaultDevices()),
      FRecordMs(RecordMs)
{
    FCheck->setParent(this);
    setObjectName(QStringLiteral("frmHeadsetTest"));
    setWindowTitle(QStringLiteral("耳麦测试"));
    // Deleted when closed, and the check goes with it as a child.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(380, 220);
    // Device names come from the sound system: plain text.
    LbInput = new QLabel(this);
    LbOutput = new QLabel(this);
    LbState = new QLabel(this);
    // Word wrap lets long device names fit the fixed starting width.
    for (QLabel* Label : {LbInput, LbOutput, LbState}) {
        Label->setTextFormat(Qt::PlainText);
        Label->setWordWrap(true);
    }
    LbInput->setText(FCheck->HasInput() ? QStringLiteral("麦克风：") + FCheck->InputName()
                                        : QStringLiteral("麦克风：未找到"));
    LbOutput->setText(FCheck->HasOutput() ? QStringLiteral("耳机/扬声器：") + FCheck->OutputName()
                                          : QStringLiteral("耳机/扬声器：未找到"));
    PbLevel = new QProgressBar(this);
    PbLevel->setRange(0, 100);
    PbLevel->setFormat(QStringLiteral("音量 %p%"));
    BtnRecord = new QPushButton(QStringLiteral("录音"), this);
    BtnPlay = new QPushButton(QStringLiteral("播放"), this);
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(BtnRecord);
    Buttons->addWidget(BtnPlay);
    Buttons->addWidget(BtnClose);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(LbInput);
    Layout->addWidget(LbOutput);
    Layout->addWidget(PbLevel);
    Layout->addWidget(LbState);
    Layout->addStretch();
    Layout->addLayout(Buttons);

    connect(FCheck, &THeadsetCheck::LevelChanged, this,
            [this](double Level) { PbLevel->setValue(int(Level * 100 + 0.5)); });
    connect(FCheck, &THeadsetCheck::RecordingFinished, this, [this] {
        SetIdle(FCheck->HasOutput() ? QStringLiteral("录音结束，请按“播放”试听。")
                                    : QStringLiteral("录音结束。没有找到耳机或扬声器，无法试听。"));
    });
    connect(FCheck, &THeadsetCheck::PlaybackFinished, this,
            [this] { SetIdle(QStringLiteral("播放结束。听到自己的声音说明耳麦工作正常。")); });
    // A failure's reason becomes the state text, and the buttons return to what the devices allow.
    connect(FCheck, &THeadsetCheck::Failed, this, &TfrmHeadsetTest::SetIdle);
    connect(BtnRecord, &QPushButton::clicked, this, [this] {
        // A refused start leaves the buttons as they are; the reason arrives through Failed, which
        // also runs SetIdle.
        if (!FCheck->StartRecording(FRecordMs))
            return;
        BtnRecord->setEnabled(false);
        BtnPlay->setEnabled(false);
        LbState->setText(QStringLiteral("正在录音，请对着麦克风说话……"));
    });
    connect(BtnPlay, &QPushButton::clicked, this, [this] {
        // A refused playback leaves the window unchanged.
        if (!FCheck->StartPlayback())
            return;
        BtnRecord->setEnabled(false);
        BtnPlay->setEnabled(false);
        LbState->setText(QStringLiteral("正在播放录音……"));
    });
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);

    // The first message depends only on the microphone; SetIdle also sets the first button states.
    if (!FCheck->HasInput())
        SetIdle(QStringLiteral("没有找到麦克风设备，无法测试。请插好耳麦后重新打开本窗口。"));
    else
        SetIdle(QStringLiteral("按“录音”录下几秒钟的声音，再按“播放”试听。"));
}

void TfrmHeadsetTest::SetIdle(const QString& State)
{
    LbState->setText(State);
    BtnRecord->setEnabled(FCheck->HasInput());
    // Play needs an output device and something recorded, so it stays disabled until a recording
    // finishes.
    BtnPlay->setEnabled(FCheck->HasOutput() && !FCheck->Recorded().isEmpty());
}
