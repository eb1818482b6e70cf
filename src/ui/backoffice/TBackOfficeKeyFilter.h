#pragma once

#include <QObject>

// Installed on a back-office window: Enter in an input moves to the next control like Tab
// (so in memos Enter never breaks a line), and the wheel over a grid moves its current row
// one step like the arrow keys. Other windows keep their own keys.
class TBackOfficeKeyFilter : public QObject
{
public:
    using QObject::QObject;
    // Watches Window and every widget it holds now.
    static void Install(QWidget* Window);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};
