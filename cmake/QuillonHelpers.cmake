# Helpers that give every folder the same shape: one library per folder, one test executable per
# test file group, one benchmark program per measurement.

# quillon_add_library(<name> [HEADLESS] [SOURCES ...] [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# Builds quillon_<name> (alias quillon::<name>) from the .cpp/.h files of the calling folder
# unless SOURCES is given. Includes are written from src/: #include "core/TMeInfo.h".
# HEADLESS marks a layer that must never reach QtWidgets or QtWebEngine.
function(quillon_add_library name)
    cmake_parse_arguments(ARG "HEADLESS" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
    if(NOT ARG_SOURCES)
        file(GLOB ARG_SOURCES CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    endif()
    add_library(quillon_${name} STATIC ${ARG_SOURCES})
    add_library(quillon::${name} ALIAS quillon_${name})
    target_include_directories(quillon_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(quillon_${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    if(ARG_HEADLESS)
        set_property(GLOBAL APPEND PROPERTY QUILLON_HEADLESS_TARGETS quillon_${name})
        quillon_use_pch(quillon_${name} core)
    else()
        quillon_use_pch(quillon_${name} widgets)
    endif()
endfunction()

# quillon_restrict_links(<name> ALLOWED <lib> ...)
# quillon_<name> may reach, directly or through others, only the listed libraries of ours
# (names without the quillon_ prefix). A lower layer gets what it needs as a value from the
# layer above (the image web root, the old image host, the limits on received content); a link
# upwards would let it reach for a process-wide object instead, so the configure step refuses it.
function(quillon_restrict_links name)
    cmake_parse_arguments(ARG "" "" "ALLOWED" ${ARGN})
    set_property(GLOBAL APPEND PROPERTY QUILLON_RESTRICTED_TARGETS quillon_${name})
    set_property(GLOBAL PROPERTY QUILLON_ALLOWED_LINKS_quillon_${name} ${ARG_ALLOWED})
endfunction()

# quillon_add_test(<name> [GUI] SOURCES ... [DEPS ...] [LABELS ...] [TIMEOUT s])
# A GoogleTest executable with a shared main() that owns a QCoreApplication, or a
# QApplication with GUI. Registered with CTest as one test per executable.
function(quillon_add_test name)
    cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
    set(target test_${name})
    add_executable(${target} ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
    if(ARG_GUI)
        target_link_libraries(${target} PRIVATE quillon::testmain_gui)
        list(APPEND ARG_LABELS gui)
    else()
        target_link_libraries(${target} PRIVATE quillon::testmain)
    endif()
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} quillon::testsupport)
    quillon_use_pch(${target} tests)
    if(CMAKE_UNITY_BUILD)
        # A batch includes each test file, so GCC takes a fixture kept in the file's anonymous
        # namespace, with its tests defined outside it, for a type in a header.
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    add_test(NAME ${name} COMMAND ${target})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LABELS}"
        ENVIRONMENT "QUILLON_BIN_DIR=${QUILLON_BIN_DIR};QUILLON_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# quillon_add_bench(<name> SOURCES ... [DEPS ...] [SMOKE_ARGS ...])
# A Google Benchmark program. With SMOKE_ARGS, CTest runs it once with those arguments so a
# broken benchmark is noticed; the numbers themselves are read from a full run.
function(quillon_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SMOKE_ARGS" ${ARGN})
    set(target bench_${name})
    add_executable(${target} ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench/bin)
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark)
    if(ARG_SMOKE_ARGS AND QUILLON_BUILD_TESTS)
        add_test(NAME bench_smoke_${name} COMMAND ${target} ${ARG_SMOKE_ARGS})
        set_tests_properties(bench_smoke_${name} PROPERTIES LABELS bench TIMEOUT 300)
    endif()
endfunction()

# Defined by the project that includes these helpers; a target without them builds as before.
if(NOT COMMAND quillon_use_pch)
    function(quillon_use_pch target kind)
    endfunction()
endif()

function(_quillon_collect_links target out_var)
    set(seen ${${out_var}})
    if(NOT TARGET ${target})
        return()
    endif()
    get_target_property(aliased ${target} ALIASED_TARGET)
    if(aliased)
        set(target ${aliased})
    endif()
    if(target IN_LIST seen)
        return()
    endif()
    list(APPEND seen ${target})
    get_target_property(type ${target} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(direct ${target} LINK_LIBRARIES)
        if(direct)
            list(APPEND links ${direct})
        endif()
    endif()
    get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
    if(iface)
        list(APPEND links ${iface})
    endif()
    foreach(dep IN LISTS links)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
        if(dep MATCHES "^\\$<")
            continue()
        endif()
        _quillon_collect_links(${dep} seen)
    endforeach()
    set(${out_var} ${seen} PARENT_SCOPE)
endfunction()

# The layers below the windows are tested without a display; reaching a widget module from one
# of them is a layering fault, so the configure step refuses it.
function(quillon_check_headless_layers)
    get_property(targets GLOBAL PROPERTY QUILLON_HEADLESS_TARGETS)
    foreach(target IN LISTS targets)
        set(closure "")
        _quillon_collect_links(${target} closure)
        foreach(dep IN LISTS closure)
            if(dep MATCHES "^Qt6::(Widgets|WebEngine|Charts|OpenGLWidgets|MultimediaWidgets)")
                message(FATAL_ERROR "${target} is a headless layer but links ${dep}")
            endif()
        endforeach()
    endforeach()
    get_property(restricted GLOBAL PROPERTY QUILLON_RESTRICTED_TARGETS)
    foreach(target IN LISTS restricted)
        get_property(allowed GLOBAL PROPERTY QUILLON_ALLOWED_LINKS_${target})
        set(closure "")
        _quillon_collect_links(${target} closure)
        foreach(dep IN LISTS closure)
            if(dep STREQUAL target OR NOT dep MATCHES "^quillon_(.*)$")
                continue()
            endif()
            if(NOT CMAKE_MATCH_1 IN_LIST allowed)
                message(FATAL_ERROR "${target} is a lower layer but links ${dep}")
            endif()
        endforeach()
    endforeach()
endfunction()

# Settings are read once as the program starts and handed down as values: TVOption.ini and
# Local.ini are opened by core/settings alone, so a window, store or client that constructs
# TIniFile or QSettings itself is refused at configure time. Allowed are the file type itself,
# the programs' entry points (outside src/), and the files named in ALLOWED with their reason
# beside them in the call.
function(quillon_check_settings_readers)
    cmake_parse_arguments(ARG "" "" "ALLOWED" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
         ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
    set(construction
        "(TIniFile|QSettings)([ \t]+[A-Za-z_][A-Za-z0-9_]*)?[ \t]*[({]|<(const )?(TIniFile|QSettings)>")
    foreach(source IN LISTS sources)
        if(source MATCHES "^src/core/settings/" OR source MATCHES "^src/core/TIniFile\\."
           OR source IN_LIST ARG_ALLOWED)
            continue()
        endif()
        file(STRINGS ${PROJECT_SOURCE_DIR}/${source} hits REGEX "${construction}")
        if(hits)
            list(GET hits 0 first)
            string(STRIP "${first}" first)
            message(FATAL_ERROR "${source} opens a settings file itself (${first}); take the "
                                "values from core/settings instead")
        endif()
    endforeach()
endfunction()
