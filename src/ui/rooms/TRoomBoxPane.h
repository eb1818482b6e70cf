#pragma once

#include <QGroupBox>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class RichHtmlView;

// The expert box, "专家百宝箱": the view of the room's trading instructions and, for the room's
// staff, the instruction composer below it; everyone else reads the disclaimer there instead.
// The room window decides what a click does.
class TRoomBoxPane : public QGroupBox
{
    Q_OBJECT

public:
    explicit TRoomBoxPane(QWidget* Parent = nullptr);

    // Staff write instructions; everyone else sees the disclaimer.
    void SetStaffView(bool Staff);

    RichHtmlView* View() const { return FWebZhilin; }
    QPlainTextEdit* Memo() const { return FMmoZhiLin; }
    QCheckBox* WeiboBox() const { return FCbCmdWeibo; }

Q_SIGNALS:
    void FormatRequested();
    void ClearRequested();
    // The send button, or Ctrl+Enter in the memo.
    void SendRequested();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    RichHtmlView* FWebZhilin = nullptr;
    QLabel* FXHint = nullptr;
    QWidget* FPlZhiLin = nullptr;
    QPlainTextEdit* FMmoZhiLin = nullptr;
    QCheckBox* FCbCmdWeibo = nullptr;
};
