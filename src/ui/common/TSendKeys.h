#pragma once

#include <QObject>
#include <functional>

class QAction;
class QPlainTextEdit;
class QToolButton;

// The send key of a chat composer: the "↓" menu beside the send button chooses between
// "按Enter发送" and "按Ctrl+Enter发送" (the second at first), and that key pressed in the memo
// sends and is consumed; the other one makes a new line as usual.
class TSendKeys : public QObject
{
    Q_OBJECT

public:
    TSendKeys(QPlainTextEdit* Memo, QToolButton* MenuButton, std::function<void()> Send);

    bool SendKeyIsEnter() const;
    void SetSendKeyIsEnter(bool Value);
    QAction* ByEnter() const { return FByEnter; }
    QAction* ByCtrlEnter() const { return FByCtrlEnter; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QPlainTextEdit* FMemo;
    std::function<void()> FSend;
    QAction* FByEnter = nullptr;
    QAction* FByCtrlEnter = nullptr;
};
