#pragma once

#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <optional>

// Dates go to every engine as "yyyy-MM-dd hh:mm:ss" text: SQLite keeps them so and compares
// them as text, and the server engines convert the literal to their own type. A null date is a
// typed null so the statement still knows the column's type.
namespace SqlValues {

QVariant DateTime(const QDateTime& Value);
QVariant DayStart(const QDate& Day); // Day at 00:00:00
QVariant Text(const QString& Value); // an empty text as NULL
// Reads what an engine returns for a datetime column: QDateTime from the server engines,
// text from SQLite.
QDateTime ToDateTime(const QVariant& Value);
// A nullable column as read: empty for a NULL rather than zero or false.
std::optional<int> OptionalInt(const QVariant& Value);
std::optional<bool> OptionalBool(const QVariant& Value);
// "yyyy-MM-dd hh:mm:ss", or empty for a null.
QString DateTimeText(const QVariant& Value);
QString DateText(const QVariant& Value); // "yyyy-MM-dd"
// The LIKE pattern (with ESCAPE '\\') for "begins with" text typed by a user: the wildcards
// it contains are matched literally.
QString LikePrefix(const QString& Text);

} // namespace SqlValues
