# The Debian package `kadrum`: both programs, the menu entry, the icon and the manual pages.
# The libraries come from Debian: dpkg-shlibdeps (dpkg-dev) reads the programs' ELF needs and
# turns them into Depends (libsqlite3-0 for the history among them); what is loaded at run time
# without being linked is named by hand.
# Built by scripts/package.sh.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kadrum)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kadrum parser")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "collects the vacancies of a Kadrum job board search into a spreadsheet")
# Lines of the long description as dpkg shows them (at most 80 columns).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Kadrum parser signs in to the Kadrum job board with a job-seeker account,"
  "loads every result page and every vacancy card of a search, and writes a CSV"
  "table (code page 1251) with the card address, title, company, duties, salary,"
  "contact name and phone of each vacancy."
  "It comes as a window (kadrum) and as a command-line program (kadrum-cli), both"
  "in Russian, with a built-in demonstration board that needs no network and no"
  "account.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installing (and so packaging) does not first build the whole project, tests and benchmarks
# included: scripts/package.sh builds the installed targets itself.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KADRUM_PUBLISHER} <kadrum-dev@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its display plugins (xcb, wayland) at run time, and the board's certificate is checked
# against Debian's root certificates, and the window's Да, Нет and folder dialog are Qt's own
# Russian texts: none shows among the linked libraries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, ca-certificates, qt6-translations-l10n")
# The window's font is Tahoma from Wine's fonts (without it a sans font stands in); --open and the
# window's "open the results" hand the file to xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine, xdg-utils")

include(CPack)
