# The Debian package (cpack -G DEB, or ./dev package): the two programs
# stripped, the manual pages, the shell completion, the sample data, the
# README, the licence (as Debian's copyright file) and the Debian changelog,
# the dependencies worked out by dpkg-shlibdeps (dpkg-dev) from the
# libraries the programs are linked to. Whoever builds it for a
# distribution names themselves as its maintainer:
#   -DDIALMAP_MAINTAINER="Name <address>"
# (the changelog's entry is signed with it too).
set(DIALMAP_MAINTAINER "The DIALMAP developers <dialmap@example.org>" CACHE STRING
    "The Debian package's Maintainer, \"Name <address>\"")

install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
# A native package's changelog, compressed as Debian keeps it (gzip -n:
# the same bytes on every build).
configure_file(cmake/debian_changelog.in changelog @ONLY)
add_custom_command(OUTPUT changelog.gz
  COMMAND gzip -9nc ${CMAKE_CURRENT_BINARY_DIR}/changelog > changelog.gz
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME dialmap)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The DIALMAP developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "telephone prefix lookup for the Los Angeles calling area")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "DIALMAP tells where a telephone number of the Los Angeles calling area\n"
  "rings and what kind of call it is from VAN NUYS: local, zone 2, zone 3\n"
  "or long distance. It answers query words on the command line, or runs a\n"
  "full-screen menu in the terminal: lookups, area code listings, city\n"
  "searches, a prefix editor, colours and screen sizes, printing. Sample\n"
  "data comes with it.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${DIALMAP_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package installs under /usr whatever the build's prefix: the
# programs find the sample beside their own directory.
include(CPack)
