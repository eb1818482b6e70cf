#include "core/QtTranslations.h"

#include <QApplication>
#include <QByteArray>
#include <gtest/gtest.h>

namespace {

// The web engine reads these once, when the first page is made. Its sandbox refuses to start
// under root (CI and containers run tests as root) and there is no GPU under Xvfb, so a test
// run by hand with plain ctest would abort without them. Whatever the caller set is kept.
void PrepareWebEngineForTests()
{
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QByteArray Flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const char* Flag : {"--no-sandbox", "--disable-gpu"})
        if (!Flags.split(' ').contains(Flag))
            Flags += (Flags.isEmpty() ? "" : " ") + QByteArray(Flag);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", Flags);
}

} // namespace

int main(int argc, char** argv)
{
    PrepareWebEngineForTests();
    QApplication app(argc, argv);
    // Widgets are tested in the language the program shows them in.
    InstallQtTranslations(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
