#pragma once

#include <QObject>
#include <QPointer>
#include <type_traits>
#include <utility>

// A handler that answers later, run only while its context lives: an answer that arrives
// after its asker is gone is dropped, not delivered to freed memory. An empty handler (a
// std::function left unset) is skipped the same way. Callable when held const, as inside
// another handler's captures, whether or not the handler itself changes as it runs.
template <class TFn> class TWhileAlive
{
public:
    TWhileAlive(const QObject* Context, TFn Fn) : FGuard(Context), FFn(std::move(Fn)) {}

    template <class... TArgs> void operator()(TArgs&&... Args) const
    {
        if (!FGuard)
            return;
        if constexpr (std::is_constructible_v<bool, const TFn&>) {
            if (!FFn)
                return;
        }
        FFn(std::forward<TArgs>(Args)...);
    }

private:
    QPointer<const QObject> FGuard;
    mutable TFn FFn;
};

template <class TFn> TWhileAlive<TFn> WhileAlive(const QObject* Context, TFn Fn)
{
    return TWhileAlive<TFn>(Context, std::move(Fn));
}
