#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class THeadsetCheck;

// "耳麦测试": records a few seconds from the microphone with a live level meter and plays them
// back, so a user hears whether the headset works before a room needs it. Says plainly when
// a device is missing instead of waiting for one. Frees itself when closed.
class TfrmHeadsetTest : public QWidget
{
    Q_OBJECT

public:
    // Takes the check (its parent becomes this window); the default devices when null.
    explicit TfrmHeadsetTest(THeadsetCheck* Check = nullptr, int RecordMs = 5000,
                             QWidget* Parent = nullptr);

    THeadsetCheck& Check() const { return *FCheck; }

    QLabel* LbInput = nullptr;
    QLabel* LbOutput = nullptr;
    QProgressBar* PbLevel = nullptr;
    QLabel* LbState = nullptr;
    QPushButton* BtnRecord = nullptr;
    QPushButton* BtnPlay = nullptr;
    QPushButton* BtnClose = nullptr;

private:
    void SetIdle(const QString& State);

    THeadsetCheck* FCheck;
    int FRecordMs;
};
