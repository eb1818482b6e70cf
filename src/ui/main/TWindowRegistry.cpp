/*
 * Keeps pairs of key and guarded window under a mutex. Add also ties the window's destroyed signal
 * to Remove, so each entry leaves with its window.
 */
#include "ui/main/TWindowRegistry.h"

QWidget* TWindowRegistry::Find(const QString& Key) const
{
    QMutexLocker Lock(&FLock);
    // Searches newest first, so when a key was added twice the later window wins. Entries whose
    // window is already gone are skipped.
    for (qsizetype I = FEntries.size() - 1; I >= 0; --I)
        if (FEntries[I].Window && FEntries[I].Key.compare(Key, Qt::CaseInsensitive) == 0)
            return FEntries[I].Window;
    return nullptr;
}

void TWindowRegistry::Add(const QString& Key, QWidget* Window)
{
    {
        QMutexLocker Lock(&FLock);
        FEntries.append({Key, Window});
    }
    QObject::connect(Window, &QObject::destroyed, &FContext, [this, Window] { Remove(Window); });
}

void TWindowRegistry::Remove(QWidget* Window)
{
    QMutexLocker Lock(&FLock);
    // Also drops any entry whose QPointer has already become null.
    FEntries.removeIf([Window](const TEntry& E) { return E.Window == Window || !E.Window; });
}

int TWindowRegistry::Count() const
{
    QMutexLocker Lock(&FLock);
    int N = 0;
    for (const TEntry& E : FEntries)
        N += E.Window ? 1 : 0;
    return N;
}

QList<QWidget*> TWindowRegistry::Windows() const
{
    QMutexLocker Lock(&FLock);
    QList<QWidget*> Result;
    for (const TEntry& E : FEntries)
        if (E.Window)
            Result << E.Window.data();
    return Result;
}
