# Precompiled headers. Qt's and the standard library's headers are most of what one of our
# translation units reads, so they are compiled once per kind of target and reused by every
# target of that kind: the layers below the windows (Qt Core only, so a headless layer cannot
# lean on a widget header it never included), the window layers, and the tests (with
# GoogleTest). Each host is a tiny library linked like its users, so the header is
# made with the same flags they compile with. GCC takes a precompiled header only when every
# macro defined for it is defined alike in the unit using it, so a host defines no more than its
# users: the Qt Core one QT_CORE_LIB alone, the widget one what Qt Widgets brings, the test one
# that and GoogleTest's.
option(QUILLON_PCH "Compile the common Qt and standard headers once per kind of target" ON)

set(QUILLON_PCH_CORE_HEADERS
    <QString> <QStringList> <QList> <QHash> <QMap> <QSet> <QObject> <QVariant> <QDateTime>
    <QDir> <QFile> <QFileInfo> <QUrl> <QTimer> <QPointer> <QByteArray>
    <QJsonObject> <QJsonArray> <QJsonDocument> <QJsonValue>
    <memory> <functional> <optional> <vector> <algorithm>)
set(QUILLON_PCH_WIDGET_HEADERS ${QUILLON_PCH_CORE_HEADERS}
    <QWidget> <QDialog> <QPushButton> <QLabel> <QLineEdit> <QVBoxLayout> <QHBoxLayout>
    <QPlainTextEdit> <QMenu> <QComboBox> <QApplication> <QAction> <QTabWidget>)
# Qt Test's headers read QT_GUI_LIB and QT_WIDGETS_LIB, which only some tests define, so they
# stay out.
set(QUILLON_PCH_TEST_HEADERS ${QUILLON_PCH_CORE_HEADERS} <gtest/gtest.h>)

function(_quillon_pch_host kind headers)
    add_library(quillon_pch_${kind} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/PchHost.cpp)
    target_link_libraries(quillon_pch_${kind} PRIVATE ${ARGN})
    target_precompile_headers(quillon_pch_${kind} PRIVATE ${headers})
    set_target_properties(quillon_pch_${kind} PROPERTIES AUTOMOC OFF)
endfunction()

if(QUILLON_PCH)
    _quillon_pch_host(core "${QUILLON_PCH_CORE_HEADERS}" Qt6::Core)
    _quillon_pch_host(widgets "${QUILLON_PCH_WIDGET_HEADERS}" Qt6::Widgets)
    if(QUILLON_BUILD_TESTS)
        find_package(GTest REQUIRED)
        _quillon_pch_host(tests "${QUILLON_PCH_TEST_HEADERS}" Qt6::Core GTest::gtest)
    endif()
endif()

# quillon_use_pch(<target> core|widgets|tests)
# "widgets" falls back to "core" for a target that does not reach Qt Widgets.
function(quillon_use_pch target kind)
    if(kind STREQUAL "widgets")
        set(closure "")
        _quillon_collect_links(${target} closure)
        if(NOT "Qt6::Widgets" IN_LIST closure)
            set(kind core)
        endif()
    endif()
    if(TARGET quillon_pch_${kind})
        target_precompile_headers(${target} REUSE_FROM quillon_pch_${kind})
    endif()
endfunction()
