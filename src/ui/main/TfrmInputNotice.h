#pragma once

#include "format/FontDescriptor.h"

#include <QDialog>
#include <functional>

class QPlainTextEdit;
class QPushButton;
class TMessageBoxService;

// "发送公告": staff write a system bulletin (type 3) or system hint (type 99) for every user.
class TfrmInputNotice : public QDialog
{
    Q_OBJECT

public:
    // Sends the finished notice: room −1, the type, the HTML block.
    using TSend = std::function<void(int RoomID, int NoticeType, const QString& Html)>;

    TfrmInputNotice(int NoticeType, TSend Send, TMessageBoxService& Boxes, QWidget* Parent = nullptr);

    int NoticeType() const { return FNoticeType; }
    QPlainTextEdit* Memo() const { return FMemo; }
    void SetMemoFont(const TChatFont& Font);
    void SendNotice();

private:
    void ChooseFont();

    int FNoticeType;
    TSend FSend;
    TMessageBoxService& FBoxes;
    QPlainTextEdit* FMemo = nullptr;
};
