#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The send window's recipient list without its widget. A row keeps the full number; what
// the list shows depends on who looks.
class TPhoneRecipients
{
public:
    struct TRow
    {
        QString NickName;
        QString PhoneNum; // full
        QString Shown;
    };

    explicit TPhoneRecipients(int ViewerUserType = 0) : FViewerUserType(ViewerUserType) {}

    // Adds a row unless the nickname is blank or the number is listed already (case ignored);
    // the number is shown masked for the viewer. True when a row was added.
    bool AddItem(const QString& NickName, const QString& PhoneNum);
    // The same for an imported number: captioned "***" and shown as it is.
    bool AddImported(const QString& PhoneNum);
    bool ItemExists(const QString& PhoneNum) const;
    // Removes the rows at these positions; positions out of range are ignored.
    void Remove(QList<int> Rows);
    void Clear() { FRows.clear(); }

    int Count() const { return int(FRows.size()); }
    const QList<TRow>& Rows() const { return FRows; }
    QStringList Numbers() const;
    // The non-blank full numbers joined by ",".
    QString ToPhoneList() const;

private:
    bool Add(const QString& NickName, const QString& PhoneNum, const QString& Shown);

    int FViewerUserType;
    QList<TRow> FRows;
};
