#pragma once

#include "platform/htmlview/web/WebHtmlView.h"

#include <QTest>
#include <QVariant>
#include <gtest/gtest.h>

// Header only: the tests that use it link the web view themselves.
namespace quillon::test {

// The engine's first start can take long on a loaded machine.
inline constexpr int WebStartUpMs = 120000;

// Runs a script in the view's page and waits for its result.
inline QVariant Evaluate(WebHtmlView& View, const QString& Script)
{
    QVariant Result;
    bool Done = false;
    View.RunScript(Script, [&](const QVariant& Value) {
        Result = Value;
        Done = true;
    });
    if (!QTest::qWaitFor([&] { return Done; }, WebStartUpMs))
        ADD_FAILURE() << "no answer to " << Script.toStdString();
    return Result;
}

// A click of the user's own on the middle of element Id: a script's click() is no user
// gesture, and pages may do less without one.
inline void UserClick(WebHtmlView& View, const QString& Id)
{
    const QVariantList At =
        Evaluate(View, QStringLiteral("(function(){ var e = document.getElementById('%1'); "
                                      "e.focus(); var r = e.getBoundingClientRect(); "
                                      "return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                           .arg(Id))
            .toList();
    if (At.size() != 2) {
        ADD_FAILURE() << "no element " << Id.toStdString();
        return;
    }
    QWidget* Target = View.focusProxy() ? View.focusProxy() : &View;
    QTest::mouseClick(Target, Qt::LeftButton, {}, QPoint(At[0].toInt(), At[1].toInt()));
}

} // namespace quillon::test
