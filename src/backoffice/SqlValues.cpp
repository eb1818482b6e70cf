/*
 * Converts dates, texts and nullable values between Qt types and what the engines take and return.
 * Writing uses one fixed text format; reading accepts that format, ISO text or native date types.
 */
#include "backoffice/SqlValues.h"

namespace {

// This format is both written and tried first when reading, so text written here reads back
// unchanged. It has no milliseconds, so those are dropped on writing.
const QString Format = QStringLiteral("yyyy-MM-dd hh:mm:ss");

} // namespace

namespace SqlValues {

QVariant DateTime(const QDateTime& Value)
{
    if (!Value.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return Value.toString(Format);
}

QVariant DayStart(const QDate& Day)
{
    return DateTime(Day.startOfDay());
}

QVariant Text(const QString& Value)
{
    if (Value.isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    return Value;
}

QDateTime ToDateTime(const QVariant& Value)
{
    if (Value.isNull())
        return {};
    if (Value.metaType() == QMetaType::fromType<QDateTime>())
        return Value.toDateTime();
    if (Value.metaType() == QMetaType::fromType<QDate>())
        return Value.toDate().startOfDay();
    // Text is tried three ways: the fixed format, then full ISO (with a T or an offset), then an
    // ISO date alone, taken at midnight. Text none of them reads gives an invalid QDateTime.
    const QString Text = Value.toString().trimmed();
    QDateTime R = QDateTime::fromString(Text, Format);
    if (!R.isValid())
        R = QDateTime::fromString(Text, Qt::ISODate);
    if (!R.isValid())
        R = QDate::fromString(Text, Qt::ISODate).startOfDay();
    return R;
}

std::optional<int> OptionalInt(const QVariant& Value)
{
    return Value.isNull() ? std::nullopt : std::optional<int>(Value.toInt());
}

std::optional<bool> OptionalBool(const QVariant& Value)
{
    return Value.isNull() ? std::nullopt : std::optional<bool>(Value.toBool());
}

QString DateTimeText(const QVariant& Value)
{
    const QDateTime D = ToDateTime(Value);
    return D.isValid() ? D.toString(Format) : QString();
}

QString DateText(const QVariant& Value)
{
    const QDateTime D = ToDateTime(Value);
    return D.isValid() ? D.date().toString(Qt::ISODate) : QString();
}

QString LikePrefix(const QString& Text)
{
    // Backslashes are doubled first, so the escapes added afterwards for % and _ are not doubled
    // again: 5%_x becomes 5\%\_x%.
    QString P = Text;
    P.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    P.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    P.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return P + QLatin1Char('%');
}

} // namespace SqlValues
