#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// One window per key (a contact's user id), keys compared without regard to case. A window
// leaves the registry by itself when it is destroyed, so a closed window can never be handed
// out again.
class TWindowRegistry
{
public:
    QWidget* Find(const QString& Key) const;
    void Add(const QString& Key, QWidget* Window);
    void Remove(QWidget* Window);
    int Count() const;
    QList<QWidget*> Windows() const;

private:
    struct TEntry
    {
        QString Key;
        QPointer<QWidget> Window;
    };

    mutable QMutex FLock;
    QList<TEntry> FEntries;
    QObject FContext; // ends the destroy notifications with the registry
};
