/*
 * A modal dialog that edits one follow-up record held in FTrace. Confirm checks the date and the
 * content, copies them into FTrace and saves a copy through FJobs.Write. The number the save
 * returns is written into FTrace.No only after a successful save, and then the dialog is accepted.
 * As in the password dialog, done keeps the dialog open while the save runs.
 */
#include "ui/backoffice/TfrmCustTraceEdit.h"

#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/common/TMessageBoxService.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString TraceDateFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
// Content longer than this many characters is refused by Confirm rather than cut off while typing.
constexpr int ContentLength = 500;

} // namespace

TfrmCustTraceEdit::TfrmCustTraceEdit(TBackOfficeSession& Session, TCustTrace Trace, QWidget* Parent)
    : QDialog(Parent), FSession(Session), FTrace(std::move(Trace))
{
    setWindowTitle(QStringLiteral("跟进资料"));
    // A trace without a valid date opens with an empty box.
    FDate = new QLineEdit(FTrace.Date.isValid() ? FTrace.Date.toString(TraceDateFormat) : QString(),
                          this);
    FDate->setPlaceholderText(TraceDateFormat);
    FContent = new QPlainTextEdit(FTrace.Content, this);
    auto* Form = new QFormLayout;
    Form->addRow(QStringLiteral("跟进日期"), FDate);
    Form->addRow(QStringLiteral("跟进内容"), FContent);
    auto* Ok = new QPushButton(QStringLiteral("确认"), this);
    auto* Cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(Ok, &QPushButton::clicked, this, &TfrmCustTraceEdit::Confirm);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(Ok);
    Buttons->addWidget(Cancel);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Form);
    Layout->addLayout(Buttons);
    resize(480, 320);
}

void TfrmCustTraceEdit::Confirm()
{
    const QString DateText = FDate->text().trimmed();
    // A full timestamp is tried first. A date alone is accepted next and read as the start of that
    // day. Anything else, including an empty box, is refused.
    QDateTime Date = QDateTime::fromString(DateText, TraceDateFormat);
    if (!Date.isValid())
        Date = QDate::fromString(DateText, QStringLiteral("yyyy-MM-dd")).startOfDay();
    if (!Date.isValid()) {
        MessageBoxes().Information(QStringLiteral("跟进日期必须填写！"), this);
        FDate->setFocus();
        return;
    }
    const QString Content = FContent->toPlainText();
    if (Content.trimmed().isEmpty()) {
        MessageBoxes().Information(QStringLiteral("跟进内容必须填写！"), this);
        FContent->setFocus();
        return;
    }
    // QString::size counts UTF-16 units, so a character outside the BMP counts as two.
    if (Content.size() > ContentLength) {
        MessageBoxes().Information(QStringLiteral("跟进内容不能超过%1个字！").arg(ContentLength),
                                   this);
        FContent->setFocus();
        return;
    }
    if (FJobs.IsWriting())
        return;
    // The edits go into FTrace before the job copies it, so the saved trace and FTrace agree.
    FTrace.Date = Date;
    FTrace.Content = Content;
    // Written by the job before its end is delivered here.
    const auto Saved = std::make_shared<int>(0);
    FJobs.Write(
        [Trace = FTrace, Saved, Engine = FSession.Database().Engine()](QSqlDatabase Db) {
            QString Error;
            // The number is only written when SaveTrace returns one. Otherwise Saved stays 0.
            if (const auto No = TCustomerStore(Db, Engine).SaveTrace(Trace, &Error))
                *Saved = *No;
            return Error;
        },
        [this, Saved](bool Ok) {
            if (!Ok)
                return;
            FTrace.No = *Saved;
            accept();
        });
}

// Blocks accept, reject and closing while the save is in progress.
void TfrmCustTraceEdit::done(int Result)
{
    if (FJobs.IsWriting())
        return;
    QDialog::done(Result);
}
