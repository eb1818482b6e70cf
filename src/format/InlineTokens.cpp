/*
 * Builds and expands the inline tokens of chat text and a few display words. Face tokens become
 * local image elements pointing into the faces folder. Image tokens and stored image names are
 * only built or checked here.
 */
#include "format/InlineTokens.h"

#include "core/TPathInfo.h"

#include <QDate>
#include <QRegularExpression>
#include <QUrl>
#include <exception>

QString MakeFaceToken(const QString& FaceFileName)
{
    // The whole token is lower-cased, file name included: "05.Gif" gives "[face:05.gif]".
    return (QStringLiteral("[Face:") + FaceFileName + u']').toLower();
}

QString MakeImageToken(const QString& ImageName)
{
    return (QStringLiteral("[Img:") + ImageName + u']').toLower();
}

bool IsStoredImageName(const QString& FileName)
{
    // The match must span the whole name: exactly 32 hex digits, then a picture extension in any
    // case.
    static const QRegularExpression Name(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-fA-F]{32}\\.(?i:jpg|jpeg|png|gif|bmp|tif|tiff|ico|emf|wmf)")));
    return Name.match(FileName).hasMatch();
}

QString ReplaceFaceTokens(const QString& Text)
{
    // Text without face tokens skips the folder lookup.
    if (!Text.contains(QLatin1String("[face:"), Qt::CaseInsensitive))
        return Text;
    QString Folder;
    try {
        Folder = PathInfo().FacePath();
    } catch (const std::exception&) {
        // Showing a message must not fail on a missing faces folder; the faces then show as
        // missing pictures.
        Folder = PathInfo().InstallDataPath() + QStringLiteral("images/face/");
    }
    return ReplaceFaceTokens(Text, Folder);
}

QString ReplaceFaceTokens(const QString& Text, const QString& FaceFolder)
{
    // One pass that accepts exactly the names of the installed faces: 1 to 120 written with at
    // least two digits, so [face:5.gif], [face:005.gif] and [face:121.gif] stay text.
    static const QRegularExpression Token(QStringLiteral("\\[face:(\\d{2,3})\\.gif\\]"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString Out;
    qsizetype Last = 0;
    auto It = Token.globalMatch(Text);
    while (It.hasNext()) {
        const QRegularExpressionMatch Match = It.next();
        const QString Digits = Match.captured(1);
        const int Number = Digits.toInt();
        // The number must be padded to exactly two digits or be three digits long. "005" gives 5,
        // which pads to "05", so it stays text; "100" passes.
        if (Number < 1 || Number > 120 ||
            Digits != QStringLiteral("%1").arg(Number, 2, 10, QLatin1Char('0')))
            continue;
        const QString Url =
            QUrl::fromLocalFile(FaceFolder + Digits + QStringLiteral(".Gif")).toString();
        Out += QStringView(Text).mid(Last, Match.capturedStart() - Last);
        Out += QStringLiteral("<img border=\"0\" src=\"%1\" width=\"24\" height=\"24\">").arg(Url);
        Last = Match.capturedEnd();
    }
    // With no replacement made, the input is returned as it is.
    if (Last == 0)
        return Text;
    Out += QStringView(Text).mid(Last);
    return Out;
}

QString BoolToYesNo(bool Value)
{
    return Value ? QStringLiteral("是") : QStringLiteral("否");
}

QString GetWeekdayName(int DayOffset)
{
    return GetWeekdayName(DayOffset, QDate::currentDate());
}

QString GetWeekdayName(int DayOffset, const QDate& Today)
{
    static const char16_t* const Names[] = {u"星期日", u"星期一", u"星期二", u"星期三",
                                            u"星期四", u"星期五", u"星期六"};
    // Qt numbers Monday 1 to Sunday 7.
    const int DayOfWeek = Today.addDays(DayOffset).dayOfWeek();
    // Sunday is 7, and 7 % 7 picks the first name; Monday, 1, picks the second.
    return QString::fromUtf16(Names[DayOfWeek % 7]);
}
