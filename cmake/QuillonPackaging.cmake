# The Debian packages: "quillon", the program a user installs, and "quillon-tools", the
# headless client and the loopback server for operators. `cpack` in a build tree makes both
# (scripts/package builds and checks them). Shared-library dependencies are read from the
# binaries; what Qt loads at run time as plug-ins or data is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VENDOR Talvero)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Talvero <support@talvero.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL client tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME quillon)
set(CPACK_DEBIAN_CLIENT_PACKAGE_SECTION net)
# The history and the embedded back office are SQLite files; the standard dialogs speak
# Chinese through Qt's catalogues.
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-translations-l10n")
set(CPACK_DEBIAN_CLIENT_PACKAGE_RECOMMENDS
    "libqt6sql6-psql, fonts-noto-cjk | fonts-wqy-microhei, xdg-utils, libqt6svg6")
set(CPACK_COMPONENT_CLIENT_DESCRIPTION
    "desktop client of the Talvero trading-advisory service
Expert rooms with trading instructions, one-to-one talk, notices, phone
messages, shared files and room music over one link to the service's message
server, a local history of every message, and for staff the back office over
the service's database and a futures capital-management tool.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME quillon-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION net)
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_TOOLS_PACKAGE_RECOMMENDS "libqt6sql6-psql")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION
    "headless client and loopback server of Talvero Quillon
quillon-cli logs in, lists contacts and rooms, speaks in rooms and tails
received events as JSON lines, for scripts and monitors. quillon-devserver
is a loopback message server with sample data for tests and demonstrations.")

include(CPack)
