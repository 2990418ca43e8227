# SPDX-License-Identifier: MIT
# What `cmake --install` puts where, and the two Debian packages CPack makes of it: ringwave (the
# program and what the desktop shows of it, component ringwave) and ringwave-capture (the tool,
# component capture), so that installing the program brings in none of the tool's libraries.
# Included last from the top-level CMakeLists.txt, so that every target it may install exists by
# then.
include(GNUInstallDirs)

install(TARGETS ringwave RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ringwave)
install(TARGETS ringwave-capture RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT capture)

install(FILES ${RINGWAVE_DESKTOP_ENTRY}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT ringwave)
install(FILES ${RINGWAVE_METAINFO}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT ringwave)
# The build renders the icons (icons/hicolor/NxN/apps/ringwave.png); whichever sizes it made.
install(DIRECTORY ${PROJECT_BINARY_DIR}/icons/hicolor
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
  COMPONENT ringwave
  OPTIONAL
  FILES_MATCHING PATTERN ringwave.png)
include(${CMAKE_CURRENT_LIST_DIR}/ManualPages.cmake)

set(CPACK_PACKAGE_NAME ringwave)
set(CPACK_PACKAGE_CONTACT "Seed 73a1a2c0 maintainers <maintainers@users.noreply.c-seed-73a1a2c0.example>")

# The licence as Debian's machine-readable copyright file, made from LICENSE, and the changelog
# made from CHANGELOG.md; both in each package's share/doc directory.
set(doc_directory ${PROJECT_BINARY_DIR}/doc)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n+(Permission is hereby granted.*)$")
  message(FATAL_ERROR "LICENSE: no copyright line followed by the MIT terms")
endif()
set(copyright_holders "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" licence_terms)
# In the copyright file every line of the terms is indented by one space, an empty one is " .".
string(REPLACE "\n\n" "\n.\n" licence_terms "${licence_terms}")
string(REPLACE "\n" "\n " licence_terms "${licence_terms}")
file(WRITE ${doc_directory}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}

Files: *
Copyright: ${copyright_holders}
License: MIT

License: MIT
 ${licence_terms}
")
add_custom_command(OUTPUT ${doc_directory}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/CHANGELOG.md
    -DOUTPUT=${doc_directory}/changelog -DPACKAGE=${CPACK_PACKAGE_NAME}
    -DVERSION=${PROJECT_VERSION} -DMAINTAINER=${CPACK_PACKAGE_CONTACT}
    -P ${CMAKE_CURRENT_LIST_DIR}/DebianChangelog.cmake
  COMMAND ${RINGWAVE_GZIP} -9nf ${doc_directory}/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${CMAKE_CURRENT_LIST_DIR}/DebianChangelog.cmake
  COMMENT "Writing the Debian changelog from CHANGELOG.md"
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${doc_directory}/changelog.gz)
install(FILES ${doc_directory}/copyright ${doc_directory}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT ringwave)
install(FILES ${doc_directory}/copyright ${doc_directory}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ringwave-capture COMPONENT capture)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ringwave capture)
# Both are built from the one source package, whose changelog each carries.
set(CPACK_DEBIAN_PACKAGE_SOURCE ${CPACK_PACKAGE_NAME})
set(CPACK_DEBIAN_RINGWAVE_PACKAGE_NAME ringwave)
set(CPACK_DEBIAN_CAPTURE_PACKAGE_NAME ringwave-capture)
# Debian shows the long description as it stands: lines well under 80 columns. The first line is
# the summary.
set(CPACK_DEBIAN_RINGWAVE_DESCRIPTION "${RINGWAVE_SUMMARY}\n${RINGWAVE_DEBIAN_DESCRIPTION}")
set(CPACK_DEBIAN_CAPTURE_DESCRIPTION "\
renders ringwave's board headless as pictures, videos or a trace
ringwave-capture runs the window and board code of ringwave with no
display, on a virtual clock of 64 beats a second, and writes what the
board shows: PNG pictures, an animated GIF, a video (MP4, WebM, Matroska
or animated PNG), a CSV trace of every handler call, or the program icon.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# What dh_strip also takes out of a Debian binary: the compilers' version notes.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripCompilerNotes.cmake
  ${RINGWAVE_NORMALIZE_MODES})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the Qt, C++, X and FFmpeg libraries each package's own program links, as
# Debian names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_RINGWAVE_PACKAGE_RECOMMENDS qt6-wayland)
include(CPack)
