# Installing brellix as a Linux program (the two binaries install from apps/), and the
# Debian package that `cpack -G DEB` builds from the same install rules.
include(GNUInstallDirs)

# Manual pages, compressed as Debian installs them; man reads them either way.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(BRELLIX_MANPAGES brellix.1 brellix-replay.1)
set(compressed "")
foreach(page ${BRELLIX_MANPAGES})
  set(source ${CMAKE_SOURCE_DIR}/man/${page})
  set(output ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    # -n: no name or time stamp inside, so the same page always gives the same bytes.
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing the manual page ${page}"
    VERBATIM)
  list(APPEND compressed ${output})
endforeach()
add_custom_target(manpages ALL DEPENDS ${compressed})
install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The desktop entry and its icon in the sizes the desktop's menus ask for.
install(FILES ${CMAKE_SOURCE_DIR}/desktop/brellix.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/desktop/icons/brellix-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME brellix.png)
endforeach()

# The README with its pictures, where Debian keeps a package's documentation.
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/docs/pattern.png ${CMAKE_SOURCE_DIR}/docs/textscreen.png
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# The Debian package. Its dependencies are worked out by dpkg-shlibdeps from the libraries
# the installed binaries really link, never written down here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brellix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Brellix developers <brellix@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "full-screen test pattern for adjusting the convergence of a colour monitor")
set(CPACK_PACKAGE_DESCRIPTION
  "A 640 x 480, 16-colour cross-hatch grid with five circles, a colour bar of all 16
colours and a movable key legend, in 14 colours and several grid spacings, with a
page of text in the same colour, driven from the keyboard. brellix-replay runs the
same program without a display and writes its screens to PNG and text files.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
