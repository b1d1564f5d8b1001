# Installing brellix as a Linux program (the two binaries install from apps/); the Debian
# package (debian/) installs with the same rules.
include(GNUInstallDirs)

# Undoing an install: `cmake -P uninstall.cmake` in the build folder removes the files of
# install_manifest.txt and then the folders that the install made, where they are left
# empty. Those folders are found before the first file goes in, and kept over later
# installs.
set(installed_folders ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DATADIR}/applications
  ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps ${CMAKE_INSTALL_DATADIR}/metainfo
  ${CMAKE_INSTALL_DOCDIR})
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND installed_folders ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/packaging/folders.cmake.in
  ${CMAKE_BINARY_DIR}/packaging/folders.cmake @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/uninstall.cmake.in
  ${CMAKE_BINARY_DIR}/uninstall.cmake @ONLY)
install(SCRIPT ${CMAKE_BINARY_DIR}/packaging/folders.cmake)

# The release: packaging/changelog's first entry is this version, and its date is the
# release's date (in the metainfo).
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^brellix \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog begins \"${changelog_top}\": give it an entry for "
    "version ${PROJECT_VERSION} first")
endif()
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT changelog_trailer MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "packaging/changelog: no date in \"${changelog_trailer}\"")
endif()
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
string(LENGTH "${month}" digits)
if(digits EQUAL 1)
  set(month 0${month})
endif()
set(day ${CMAKE_MATCH_1})
string(LENGTH "${day}" digits)
if(digits EQUAL 1)
  set(day 0${day})
endif()
set(BRELLIX_RELEASE_DATE ${CMAKE_MATCH_3}-${month}-${day})

# The project's web home, where the software centres find the screenshot. The project has
# none yet: a reserved .example name stands until it has.
set(BRELLIX_HOMEPAGE "https://brellix.example" CACHE STRING "The project's web address")

# Manual pages and the changelog, compressed as Debian installs them; man reads the pages
# either way.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed "")
function(brellix_compress source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/compressed
    # -n: no name or time stamp inside, so the same file always gives the same bytes.
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
endfunction()
foreach(page brellix.1 brellix-replay.1)
  brellix_compress(${CMAKE_SOURCE_DIR}/man/${page} ${CMAKE_BINARY_DIR}/compressed/${page}.gz)
  install(FILES ${CMAKE_BINARY_DIR}/compressed/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  list(APPEND compressed ${CMAKE_BINARY_DIR}/compressed/${page}.gz)
endforeach()
# The project's changelog; a Debian package keeps its own beside it as changelog.Debian.gz.
brellix_compress(${CMAKE_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/compressed/changelog.gz)
list(APPEND compressed ${CMAKE_BINARY_DIR}/compressed/changelog.gz)
add_custom_target(manpages ALL DEPENDS ${compressed})

# The desktop entries (one started without a terminal, one in a terminal that shows what
# the program says at the start and the end), its icon in the sizes the desktop's menus ask
# for and as SVG, and the software centres' metainfo.
install(FILES ${CMAKE_SOURCE_DIR}/desktop/brellix.desktop
  ${CMAKE_SOURCE_DIR}/desktop/brellix-terminal.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/desktop/icons/brellix-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME brellix.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/desktop/icons/brellix.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
configure_file(${CMAKE_SOURCE_DIR}/desktop/brellix.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/desktop/example.brellix.Brellix.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/example.brellix.Brellix.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The user's README (what it is, the keys, the options), the copyright file and the
# changelog, where Debian keeps a package's documentation. The developers' README stays in
# the source.
install(FILES ${CMAKE_SOURCE_DIR}/docs/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright
  ${CMAKE_BINARY_DIR}/compressed/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
