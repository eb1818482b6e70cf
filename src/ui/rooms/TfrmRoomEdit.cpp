/*
 * Builds the create/edit room dialog: five capped fields in a form above an OK/Cancel row, with OK
 * routed to Confirm rather than straight to accept. The getters return trimmed text, and Confirm
 * tests those values, so a field holding only spaces counts as blank. In edit mode only the name
 * and description are required, while the expert user name and department ID may stay empty.
 */
#include "TfrmRoomEdit.h"

#include "ui/common/OkCancelRow.h"
#include "ui/common/TMessageBoxService.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Character cap for the description box, enforced by the textChanged handler because
// QPlainTextEdit has no maximum length of its own.
constexpr int MarkMaxLength = 200;

QLineEdit* Field(int MaxLength)
{
    auto* edit = new QLineEdit;
    edit->setMaxLength(MaxLength);
    return edit;
}

} // namespace

TfrmRoomEdit::TfrmRoomEdit(TMode Mode, QWidget* Parent)
    : QDialog(Parent), FMode(Mode), FEdtName(Field(30)), FEdtPwd(Field(16)),
      FEdtCreateUserName(Field(16)), FEdtDeptId(Field(16)), FMmoMark(new QPlainTextEdit)
{
    setWindowTitle(Mode == RM_Create ? QStringLiteral("创建互动区") : QStringLiteral("编辑互动区"));
    FEdtPwd->setEchoMode(QLineEdit::Password);
    FMmoMark->setStyleSheet(QStringLiteral("color:#FF0000;font-family:宋体"));
    FMmoMark->setFixedHeight(80);
    connect(FMmoMark, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = FMmoMark->toPlainText();
        // Typing or pasting past 200 characters cuts the text to its first 200. setPlainText fires
        // textChanged again, but that second pass finds exactly 200 and stops. The cursor is then
        // moved to the end so typing goes on after the kept text.
        if (text.size() > MarkMaxLength) {
            FMmoMark->setPlainText(text.left(MarkMaxLength));
            FMmoMark->moveCursor(QTextCursor::End);
        }
    });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("互动区名称："), FEdtName);
    form->addRow(QStringLiteral("互动区密码："), FEdtPwd);
    form->addRow(QStringLiteral("专家用户名："), FEdtCreateUserName);
    form->addRow(QStringLiteral("部门ID："), FEdtDeptId);
    form->addRow(QStringLiteral("互动区描述："), FMmoMark);
    const TOkCancelRow buttons = MakeOkCancelRow(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons.Layout);
    connect(buttons.Ok, &QPushButton::clicked, this, &TfrmRoomEdit::Confirm);
}

QString TfrmRoomEdit::RoomName() const
{
    return FEdtName->text().trimmed();
}
QString TfrmRoomEdit::RoomPwd() const
{
    return FEdtPwd->text().trimmed();
}
QString TfrmRoomEdit::ExpertUserID() const
{
    return FEdtCreateUserName->text().trimmed();
}
QString TfrmRoomEdit::DeptID() const
{
    return FEdtDeptId->text().trimmed();
}
QString TfrmRoomEdit::Mark() const
{
    return FMmoMark->toPlainText().trimmed();
}

void TfrmRoomEdit::Confirm()
{
    struct Check
    {
        bool Blank;
        const char16_t* Text;
        QWidget* Field;
        bool OnEdit;
    };
    // Rows are tested in this order, and the first failing row ends the check, so with both name
    // and description blank only the name is reported. The password is not among the rows, so a
    // room can be saved without one.
    const Check checks[] = {
        {RoomName().isEmpty(), u"互动区名称不能为空！", FEdtName, true},
        {ExpertUserID().isEmpty(), u"互动区专家用户名不能为空！", FEdtCreateUserName, false},
        {DeptID().isEmpty(), u"互动区部门ID不能为空！", FEdtDeptId, false},
        {Mark().isEmpty(), u"互动区描述不能为空！", FMmoMark, true},
    };
    for (const Check& c : checks) {
        // Example: in RM_Edit with a blank department ID, Blank is true but OnEdit is false, so
        // that row is skipped and accept() runs if the name and description are filled.
        if (!c.Blank || (FMode == RM_Edit && !c.OnEdit))
            continue;
        MessageBoxes().Information(QString::fromUtf16(c.Text), this);
        c.Field->setFocus();
        return;
    }
    accept();
}
