# Installing brellix as a Linux program (the two binaries install from apps/), and the
# Debian package that `cpack -G DEB` builds from the same install rules.
include(GNUInstallDirs)

# The release: packaging/changelog's first entry is this version, and its date is the
# release's date (in the metainfo) and, unless set, the time stamp of the package's files.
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
# A package whose version has no Debian revision keeps its changelog as changelog.gz.
brellix_compress(${CMAKE_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/compressed/changelog.gz)
list(APPEND compressed ${CMAKE_BINARY_DIR}/compressed/changelog.gz)
add_custom_target(manpages ALL DEPENDS ${compressed})

# The desktop entry, its icon in the sizes the desktop's menus ask for and as SVG, and the
# software centres' metainfo.
install(FILES ${CMAKE_SOURCE_DIR}/desktop/brellix.desktop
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

# The README with its pictures, the copyright file and the changelog, where Debian keeps a
# package's documentation.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright
  ${CMAKE_BINARY_DIR}/compressed/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/docs/pattern.png ${CMAKE_SOURCE_DIR}/docs/textscreen.png
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# The Debian package. Its dependencies are worked out by dpkg-shlibdeps from the libraries
# the installed binaries really link, never written down here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brellix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The project's own contact, the address its commits carry.
set(CPACK_PACKAGE_CONTACT
  "Brellix maintainers <maintainers@users.noreply.c-seed-3fce9e04.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "full-screen test pattern for adjusting the convergence of a colour monitor")
# Lines under 80 characters, as the control file wants them.
set(CPACK_PACKAGE_DESCRIPTION
  "A 640 x 480, 16-colour cross-hatch grid with five circles, a colour bar
of all 16 colours and a movable key legend, in 14 colours and several grid
spacings, with a page of text in the same colour, driven from the keyboard.
brellix-replay runs the same program without a display and writes its
screens to PNG and text files.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
