#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

// Compact JSON text as the message server expects it. Strings escape exactly the NUL
// character, the quotation mark, the slash and the backslash; every other character,
// line breaks and non-ASCII included, is written unchanged. Nothing is ever written as null.
//
// Commas are placed automatically. Members are written in the order they are added:
//   TJsonWriter w;
//   w.BeginObject().AddString(u"userid", id).AddInt(u"sex", 1).EndObject();
//   QString text = w.Text();
// The Add* helpers write a member (key and value) inside an object; the bare value writers
// (String, Int, ...) are for array elements or follow Key().
class TJsonWriter
{
public:
    TJsonWriter& BeginObject();
    TJsonWriter& EndObject();
    TJsonWriter& BeginArray();
    TJsonWriter& EndArray();

    TJsonWriter& Key(QStringView Name);
    TJsonWriter& String(QStringView Value);
    TJsonWriter& Int(qint64 Value);
    TJsonWriter& Bool(bool Value);
    // Shortest text that reads back as the same double; NaN and infinities become 0.
    TJsonWriter& Double(double Value);
    // Inserts ready JSON text (a nested document written elsewhere) as one value.
    TJsonWriter& Raw(QStringView JsonText);

    TJsonWriter& AddString(QStringView Name, QStringView Value) { return Key(Name).String(Value); }
    TJsonWriter& AddInt(QStringView Name, qint64 Value) { return Key(Name).Int(Value); }
    TJsonWriter& AddBool(QStringView Name, bool Value) { return Key(Name).Bool(Value); }
    TJsonWriter& AddDouble(QStringView Name, double Value) { return Key(Name).Double(Value); }

    const QString& Text() const { return FText; }
    QString TakeText() { return std::move(FText); }

private:
    void BeforeValue();

    QString FText;
    // One entry per open container: true until its first element has been written.
    QVarLengthArray<bool, 8> FFirst;
    bool FAfterKey = false;
};

// Appends Value as a JSON string literal, quotes included, with the escaping described above.
void AppendJsonString(QString& Out, QStringView Value);
