/*
 * Builds compact JSON text in one growing string. Each value writer first calls BeforeValue, which
 * decides on a comma from a stack of per-container "first" flags and from a flag that Key sets.
 * Begin* pushes a flag and End* pops it. Key writes the name and colon, so the next value follows
 * it without a comma. Strings pass through AppendJsonString.
 */
#include "TJsonWriter.h"

#include <charconv>
#include <cmath>

void AppendJsonString(QString& Out, QStringView Value)
{
    Out.reserve(Out.size() + Value.size() + 2);
    Out.append(QLatin1Char('"'));
    qsizetype runStart = 0;
    // Plain characters are not copied one by one; at each character needing an escape the pending
    // run is copied first. For a"b: "a" is copied, then \", runStart becomes 2, and the tail "b"
    // gives "a\"b".
    for (qsizetype i = 0; i < Value.size(); ++i) {
        const char16_t c = Value[i].unicode();
        if (c != u'"' && c != u'\\' && c != u'/' && c != 0)
            continue;
        Out.append(Value.mid(runStart, i - runStart));
        if (c == 0)
            Out.append(QLatin1String("\\u0000"));
        else
            Out.append(QLatin1Char('\\')).append(QChar(c));
        runStart = i + 1;
    }
    Out.append(Value.mid(runStart));
    Out.append(QLatin1Char('"'));
}

void TJsonWriter::BeforeValue()
{
    // A value right after Key belongs to that key; Key's own call has already cleared the
    // container's first flag.
    if (FAfterKey) {
        FAfterKey = false;
        return;
    }
    // With nothing open, no comma is written.
    if (FFirst.isEmpty())
        return;
    if (FFirst.back())
        FFirst.back() = false;
    else
        FText.append(QLatin1Char(','));
}

TJsonWriter& TJsonWriter::BeginObject()
{
    BeforeValue();
    FText.append(QLatin1Char('{'));
    FFirst.append(true);
    return *this;
}

TJsonWriter& TJsonWriter::EndObject()
{
    FText.append(QLatin1Char('}'));
    if (!FFirst.isEmpty())
        FFirst.removeLast();
    return *this;
}

TJsonWriter& TJsonWriter::BeginArray()
{
    BeforeValue();
    FText.append(QLatin1Char('['));
    FFirst.append(true);
    return *this;
}

TJsonWriter& TJsonWriter::EndArray()
{
    FText.append(QLatin1Char(']'));
    if (!FFirst.isEmpty())
        FFirst.removeLast();
    return *this;
}

TJsonWriter& TJsonWriter::Key(QStringView Name)
{
    BeforeValue();
    AppendJsonString(FText, Name);
    FText.append(QLatin1Char(':'));
    FAfterKey = true;
    return *this;
}

TJsonWriter& TJsonWriter::String(QStringView Value)
{
    BeforeValue();
    AppendJsonString(FText, Value);
    return *this;
}

TJsonWriter& TJsonWriter::Int(qint64 Value)
{
    BeforeValue();
    // 24 characters hold any 64-bit integer, the longest being the 20 of the minimum.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, Value);
    FText.append(QLatin1String(buf, res.ptr - buf));
    return *this;
}

TJsonWriter& TJsonWriter::Bool(bool Value)
{
    BeforeValue();
    FText.append(Value ? QLatin1String("true") : QLatin1String("false"));
    return *this;
}

TJsonWriter& TJsonWriter::Double(double Value)
{
    BeforeValue();
    // JSON has no literal for NaN or infinity.
    if (!std::isfinite(Value))
        Value = 0;
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, Value);
    FText.append(QLatin1String(buf, res.ptr - buf));
    return *this;
}

TJsonWriter& TJsonWriter::Raw(QStringView JsonText)
{
    // The inserted text counts as one element for comma placement; its content is not checked.
    BeforeValue();
    FText.append(JsonText);
    return *this;
}
