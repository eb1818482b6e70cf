/*
 * Keeps the send window's recipient rows. Both adders go through Add, which refuses a blank
 * nickname or a number already listed, and the rows are read back either whole or as the
 * comma-joined send list.
 */
#include "ui/sms/logic/TPhoneRecipients.h"

#include "ui/sms/logic/PhoneMesRules.h"

#include <algorithm>

bool TPhoneRecipients::AddItem(const QString& NickName, const QString& PhoneNum)
{
    // The full number is stored. Only the shown copy is masked, so a viewer of type 3 or 99 sees
    // it whole.
    return Add(NickName, PhoneNum, MaskPhoneNum(PhoneNum, FViewerUserType));
}

bool TPhoneRecipients::AddImported(const QString& PhoneNum)
{
    // The "***" caption gets past Add's blank-nickname check, and the number is shown unmasked.
    return Add(QStringLiteral("***"), PhoneNum, PhoneNum);
}

bool TPhoneRecipients::Add(const QString& NickName, const QString& PhoneNum, const QString& Shown)
{
    if (NickName.trimmed().isEmpty() || ItemExists(PhoneNum))
        return false;
    FRows.append({NickName, PhoneNum, Shown});
    return true;
}

bool TPhoneRecipients::ItemExists(const QString& PhoneNum) const
{
    return std::any_of(FRows.begin(), FRows.end(), [&](const TRow& Row) {
        // Comparison ignores case, so "a1" and "A1" count as one number.
        return Row.PhoneNum.compare(PhoneNum, Qt::CaseInsensitive) == 0;
    });
}

void TPhoneRecipients::Remove(QList<int> Rows)
{
    // From the back, so earlier positions stay where they were.
    std::sort(Rows.begin(), Rows.end(), std::greater<int>());
    // Duplicates go after sorting. Row 3 listed twice would otherwise be removed twice, and the
    // second removal would take the row that slid into position 3.
    Rows.erase(std::unique(Rows.begin(), Rows.end()), Rows.end());
    for (int Row : Rows)
        if (Row >= 0 && Row < Count())
            FRows.removeAt(Row);
}

QStringList TPhoneRecipients::Numbers() const
{
    QStringList Result;
    for (const TRow& Row : FRows)
        Result << Row.PhoneNum;
    return Result;
}

QString TPhoneRecipients::ToPhoneList() const
{
    QStringList Result;
    for (const TRow& Row : FRows)
        if (!Row.PhoneNum.trimmed().isEmpty())
            Result << Row.PhoneNum;
    return Result.join(QLatin1Char(','));
}
