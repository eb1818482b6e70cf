#include "DebugOutput.h"

#include <array>

Q_LOGGING_CATEGORY(lcQuillon, "quillon")
Q_LOGGING_CATEGORY(lcHistory, "quillon.history", QtInfoMsg)
Q_LOGGING_CATEGORY(lcBackOffice, "quillon.backoffice", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTransfer, "quillon.transfer", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUi, "quillon.ui", QtInfoMsg)

namespace {

// Every key of the protocol whose value opens an account, a room, a shared file or a
// microblog account. Keys are matched whole, so "pwd" leaves "userpwd" to its own entry.
const std::array<QString, 9> SecretKeys = {
    QStringLiteral("userpwd"),
    QStringLiteral("roompwd"),
    QStringLiteral("pwd"),
    QStringLiteral("ftppwd"),
    QStringLiteral("oauth_token"),
    QStringLiteral("oauth_token_secret"),
    QStringLiteral("systemappsecret"),
    QStringLiteral("systemoauth_token"),
    QStringLiteral("systemoauth_token_secret"),
};

qsizetype CountBackslashesBefore(const QString& Text, qsizetype Pos)
{
    qsizetype n = 0;
    while (Pos - n - 1 >= 0 && Text[Pos - n - 1] == QLatin1Char('\\'))
        ++n;
    return n;
}

// A quote preceded by exactly Level backslashes closes a string of that nesting level; more
// backslashes mean the quote belongs to a deeper level inside the value.
qsizetype FindClosingQuote(const QString& Text, qsizetype From, qsizetype Level)
{
    for (qsizetype i = From; i < Text.size(); ++i) {
        if (Text[i] == QLatin1Char('"') && CountBackslashesBefore(Text, i) == Level)
            return i - Level;
    }
    return -1;
}

qsizetype SkipSpaces(const QString& Text, qsizetype Pos)
{
    while (Pos < Text.size() && Text[Pos].isSpace())
        ++Pos;
    return Pos;
}

// Masks the value following the key that ends just before KeyEnd (the key's closing quote
// run); returns where scanning may continue.
qsizetype MaskValueAt(QString& Text, qsizetype KeyEnd, qsizetype Level)
{
    qsizetype pos = SkipSpaces(Text, KeyEnd + Level + 1);
    if (pos >= Text.size() || Text[pos] != QLatin1Char(':'))
        return KeyEnd;
    pos = SkipSpaces(Text, pos + 1);
    const QString openQuote = QString(Level, QLatin1Char('\\')) + QLatin1Char('"');
    if (Text.mid(pos, openQuote.size()) == openQuote) {
        const qsizetype start = pos + openQuote.size();
        const qsizetype end = FindClosingQuote(Text, start, Level);
        if (end < 0) {
            Text.replace(start, Text.size() - start, QStringLiteral("***"));
            return Text.size();
        }
        Text.replace(start, end - start, QStringLiteral("***"));
        return start + 3;
    }
    qsizetype end = pos;
    while (end < Text.size() && !QStringLiteral(",}] \\").contains(Text[end]))
        ++end;
    if (end > pos)
        Text.replace(pos, end - pos, QStringLiteral("***"));
    return pos + 3;
}

} // namespace

QString MaskSecrets(const QString& Text)
{
    QString out = Text;
    for (const QString& key : SecretKeys) {
        qsizetype from = 0;
        while ((from = out.indexOf(key, from)) >= 0) {
            const qsizetype keyEnd = from + key.size();
            const qsizetype level = CountBackslashesBefore(out, from - 1);
            const bool quotedBefore = from > 0 && out[from - 1] == QLatin1Char('"');
            const QString closing = QString(level, QLatin1Char('\\')) + QLatin1Char('"');
            if (quotedBefore && out.mid(keyEnd, closing.size()) == closing)
                from = MaskValueAt(out, keyEnd, level);
            else
                from = keyEnd;
        }
    }
    return out;
}

void DebugOutput(const QString& Line)
{
    qCDebug(lcQuillon).noquote() << MaskSecrets(Line);
}

void LogInfo(const QLoggingCategory& Area, const QString& Line)
{
    qCInfo(Area).noquote() << MaskSecrets(Line);
}

void LogWarning(const QLoggingCategory& Area, const QString& Line)
{
    qCWarning(Area).noquote() << MaskSecrets(Line);
}
