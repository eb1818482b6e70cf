/*
 * Creates one input widget per record column and converts between the widgets and a QVariantMap
 * record. Add registers each field with its kind, its widget and an optional code table. Value and
 * SetValue then dispatch on the kind to read or write the widget. Load and Values apply those two
 * calls to every registered field in the order the fields were added. Combo and Radio fields turn
 * code-table labels into stored values and back, and Lookup combos keep the row id as item data
 * with the label as the shown text.
 */
#include "ui/backoffice/TRecordFields.h"

#include "backoffice/SqlValues.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

const QString DateFormat = QStringLiteral("yyyy-MM-dd");

// Lays out one radio button per item in a row, with a stretch after the last one. The group is
// found again later through its object name, since only the container widget is stored in the
// field.
QWidget* RadioGroup(const QStringList& Items, QWidget* Parent)
{
    auto* Box = new QWidget(Parent);
    auto* Layout = new QHBoxLayout(Box);
    Layout->setContentsMargins(0, 0, 0, 0);
    auto* Group = new QButtonGroup(Box);
    Group->setObjectName(QStringLiteral("group"));
    for (int I = 0; I < Items.size(); ++I) {
        auto* B = new QRadioButton(Items[I], Box);
        // Each button's id is its position in Items, so the first item gets id 0.
        Group->addButton(B, I);
        Layout->addWidget(B);
    }
    Layout->addStretch();
    return Box;
}

// Returns null if the box was not built by RadioGroup.
QButtonGroup* GroupOf(QWidget* Box)
{
    return Box->findChild<QButtonGroup*>(QStringLiteral("group"));
}

} // namespace

// Combo and Radio dereference Code, so they need a code table to be passed. A MaxLength of 0 or
// less means no limit, except that a Date field is always limited to 10 characters.
QWidget* TRecordFields::Add(const QString& Field, TKind Kind, QWidget* Parent, int MaxLength,
                            std::optional<TCodeTable> Code)
{
    QWidget* W = nullptr;
    switch (Kind) {
    case TKind::Text:
    case TKind::Number:
    case TKind::Date: {
        auto* E = new QLineEdit(Parent);
        if (MaxLength > 0)
            E->setMaxLength(MaxLength);
        if (Kind == TKind::Number)
            E->setValidator(new QIntValidator(0, 999999999, E));
        if (Kind == TKind::Date) {
            E->setPlaceholderText(DateFormat);
            // 10 is the length of the yyyy-MM-dd pattern. This overrides any MaxLength passed in.
            E->setMaxLength(10);
        }
        W = E;
        break;
    }
    case TKind::Memo: {
        auto* M = new QPlainTextEdit(Parent);
        M->setTabChangesFocus(true);
        if (MaxLength > 0)
            // Like a line edit's limit: text past the column's length is refused as typed.
            QObject::connect(M, &QPlainTextEdit::textChanged, M, [M, MaxLength] {
                const QString Text = M->toPlainText();
                if (Text.size() <= MaxLength)
                    return;
                // setPlainText would emit textChanged again and run this handler a second time;
                // the blocker stops that.
                const QSignalBlocker Block(M);
                M->setPlainText(Text.left(MaxLength));
                // Truncating resets the cursor, so it is put back at the end where the typing was.
                M->moveCursor(QTextCursor::End);
            });
        W = M;
        break;
    }
    case TKind::Combo: {
        auto* C = new QComboBox(Parent);
        C->addItems(CodeTables::Items(*Code));
        // With index -1 nothing is shown until Load or SetValue picks an item.
        C->setCurrentIndex(-1);
        W = C;
        break;
    }
    case TKind::Radio:
        W = RadioGroup(CodeTables::Items(*Code), Parent);
        break;
    case TKind::Lookup:
        // Stays empty until SetLookupItems fills it.
        W = new QComboBox(Parent);
        break;
    }
    // The field name doubles as the object name, so the widget can be found with findChild.
    W->setObjectName(Field);
    FFields << TField{Field, Kind, W, Code};
    return W;
}

// Linear search that returns the first field with this name. If a name was added twice, the later
// one is never found here, although Load and Values still visit both entries.
const TRecordFields::TField* TRecordFields::Find(const QString& Field) const
{
    for (const TField& F : FFields)
        if (F.Name == Field)
            return &F;
    return nullptr;
}

QWidget* TRecordFields::Widget(const QString& Field) const
{
    const TField* F = Find(Field);
    return F ? F->Widget : nullptr;
}

// Keeps the current choice across a refill: the id is read first, the list is rebuilt, and then
// the id is set again. If the new list lacks that id, SetValue adds it back as its own label.
void TRecordFields::SetLookupItems(const QString& Field,
                                   const QList<std::pair<QString, QString>>& Items)
{
    auto* Box = qobject_cast<QComboBox*>(Widget(Field));
    if (!Box)
        return;
    const QVariant Current = Value(Field);
    Box->clear();
    for (const auto& [Id, Text] : Items)
        Box->addItem(Text, Id);
    SetValue(Field, Current);
}

void TRecordFields::Load(const QVariantMap& Record)
{
    // A column missing from Record gives an invalid QVariant, which clears the field.
    for (const TField& F : FFields)
        SetValue(F.Name, Record.value(F.Name));
}

QVariantMap TRecordFields::Values() const
{
    QVariantMap R;
    for (const TField& F : FFields)
        R.insert(F.Name, Value(F.Name));
    return R;
}

QVariant TRecordFields::Value(const QString& Field) const
{
    const TField* F = Find(Field);
    if (!F)
        return {};
    switch (F->Kind) {
    case TKind::Text:
        return static_cast<QLineEdit*>(F->Widget)->text();
    case TKind::Memo:
        return static_cast<QPlainTextEdit*>(F->Widget)->toPlainText();
    case TKind::Number: {
        const QString T = static_cast<QLineEdit*>(F->Widget)->text().trimmed();
        // An empty box gives a null int QVariant, so the column is stored as NULL rather than 0.
        return T.isEmpty() ? QVariant(QMetaType::fromType<int>()) : QVariant(T.toInt());
    }
    case TKind::Date: {
        const QDate D =
            QDate::fromString(static_cast<QLineEdit*>(F->Widget)->text().trimmed(), DateFormat);
        // Text that does not parse in the yyyy-MM-dd format, such as a partly typed date, becomes
        // a null QDateTime.
        return D.isValid() ? QVariant(D.startOfDay()) : QVariant(QMetaType::fromType<QDateTime>());
    }
    case TKind::Combo:
        return CodeTables::Value(*F->Code, static_cast<QComboBox*>(F->Widget)->currentText());
    case TKind::Radio: {
        // No choice stays no choice: a stored NULL is written back as NULL, not as the
        // table's fallback.
        const auto* Checked = GroupOf(F->Widget)->checkedButton();
        if (!Checked)
            return QVariant(CodeTables::Value(*F->Code, QString()).metaType());
        return CodeTables::Value(*F->Code, Checked->text());
    }
    case TKind::Lookup: {
        auto* Box = static_cast<QComboBox*>(F->Widget);
        // No selection gives an empty string, not a null QVariant.
        return Box->currentIndex() < 0 ? QVariant(QString()) : Box->currentData();
    }
    }
    return {};
}

void TRecordFields::SetValue(const QString& Field, const QVariant& Value)
{
    const TField* F = Find(Field);
    if (!F)
        return;
    switch (F->Kind) {
    case TKind::Text:
    case TKind::Number:
        // A null value clears the box. Otherwise the value's string form is shown, for example 42
        // as "42".
        static_cast<QLineEdit*>(F->Widget)->setText(Value.isNull() ? QString() : Value.toString());
        return;
    case TKind::Date:
        static_cast<QLineEdit*>(F->Widget)->setText(SqlValues::DateText(Value));
        return;
    case TKind::Memo:
        static_cast<QPlainTextEdit*>(F->Widget)->setPlainText(Value.toString());
        return;
    case TKind::Combo: {
        auto* Box = static_cast<QComboBox*>(F->Widget);
        // When findText finds no item with the label, it returns -1 and the combo shows nothing.
        Box->setCurrentIndex(Box->findText(CodeTables::Label(*F->Code, Value)));
        return;
    }
    case TKind::Radio: {
        // A value without a label (NULL) clears the group; otherwise the previous record's
        // choice would stay checked and be saved into this one.
        const QString Label = CodeTables::Label(*F->Code, Value);
        QButtonGroup* Group = GroupOf(F->Widget);
        // An exclusive group will not let its checked button be unchecked, so exclusivity is
        // turned off while the buttons are cleared or set.
        Group->setExclusive(false);
        for (QAbstractButton* B : Group->buttons())
            B->setChecked(!Label.isEmpty() && B->text() == Label);
        Group->setExclusive(true);
        return;
    }
    case TKind::Lookup: {
        auto* Box = static_cast<QComboBox*>(F->Widget);
        const QString Id = Value.toString();
        // An empty id never gets a placeholder item, so its index stays -1 and the combo is
        // cleared.
        int Index = Box->findData(Id);
        if (Index < 0 && !Id.isEmpty()) {
            // The stored account may not be a candidate any more; it still shows.
            Box->addItem(Id, Id);
            Index = Box->count() - 1;
        }
        Box->setCurrentIndex(Index);
        return;
    }
    }
}
