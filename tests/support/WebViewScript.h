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

} // namespace quillon::test
