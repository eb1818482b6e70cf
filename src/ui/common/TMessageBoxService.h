#pragma once

#include <QString>

class QWidget;

// The fixed captions of every box the program shows.
namespace MsgCaption {
inline const QString Hint = QStringLiteral("提示");
inline const QString Error = QStringLiteral("错误");
inline const QString Warning = QStringLiteral("警告");
inline const QString Question = QStringLiteral("询问");
inline const QString Delete = QStringLiteral("删除");
inline const QString Save = QStringLiteral("保存");
} // namespace MsgCaption

// What every control whose feature is not in the program yet says, one text everywhere.
inline const QString NotYetOpenText = QStringLiteral("该功能尚未开放，敬请期待！");

enum class TMessageKind
{
    Information,
    Error,
    Warning,
    Question
};

// The buttons of a question: the back office asks "是" / "否", the messenger "确定" / "取消".
enum class TAnswerButtons
{
    OkCancel,
    YesNo
};

// Every message box goes through this service so that windows can be driven by tests without a
// modal loop blocking them. Windows take the service they are given; when none is given they
// use the process-wide one, which a test replaces for its own lifetime.
class TMessageBoxService
{
public:
    virtual ~TMessageBoxService() = default;

    // A box with an OK button only.
    virtual void Show(TMessageKind Kind, const QString& Caption, const QString& Text,
                      QWidget* Parent) = 0;
    // A question with the given buttons and icon; true for OK or Yes.
    virtual bool Question(TAnswerButtons Buttons, TMessageKind Icon, const QString& Caption,
                          const QString& Text, QWidget* Parent) = 0;

    // A question with OK and Cancel; true for OK.
    bool Ask(const QString& Caption, const QString& Text, QWidget* Parent)
    {
        return Question(TAnswerButtons::OkCancel, TMessageKind::Question, Caption, Text, Parent);
    }
    // A question with Yes and No; true for Yes.
    bool AskYesNo(const QString& Caption, const QString& Text, QWidget* Parent,
                  TMessageKind Icon = TMessageKind::Question)
    {
        return Question(TAnswerButtons::YesNo, Icon, Caption, Text, Parent);
    }

    void Information(const QString& Text, QWidget* Parent = nullptr,
                     const QString& Caption = MsgCaption::Hint)
    {
        Show(TMessageKind::Information, Caption, Text, Parent);
    }
    void Error(const QString& Text, QWidget* Parent = nullptr,
               const QString& Caption = MsgCaption::Error)
    {
        Show(TMessageKind::Error, Caption, Text, Parent);
    }
    void Warning(const QString& Text, QWidget* Parent = nullptr,
                 const QString& Caption = MsgCaption::Warning)
    {
        Show(TMessageKind::Warning, Caption, Text, Parent);
    }
};

// The process-wide service: real message boxes unless replaced.
TMessageBoxService& MessageBoxes();

// Replaces the process-wide service for the lifetime of this object (tests).
class TScopedMessageBoxService
{
public:
    explicit TScopedMessageBoxService(TMessageBoxService& Service);
    ~TScopedMessageBoxService();
    TScopedMessageBoxService(const TScopedMessageBoxService&) = delete;
    TScopedMessageBoxService& operator=(const TScopedMessageBoxService&) = delete;

private:
    TMessageBoxService* FPrevious;
};
