# What `cmake --install` puts where, and the Debian package CPack makes of it. Included last from
# the top-level CMakeLists.txt, so that every target it may install exists by then.
include(GNUInstallDirs)

install(TARGETS ringwave RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET ringwave-capture)
  install(TARGETS ringwave-capture RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES ${PROJECT_SOURCE_DIR}/data/ringwave.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/io.github.ringwave.ringwave.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The build renders the icons (icons/hicolor/NxN/apps/ringwave.png); whichever sizes it made.
install(DIRECTORY ${PROJECT_BINARY_DIR}/icons/hicolor
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
  OPTIONAL
  FILES_MATCHING PATTERN ringwave.png)
include(${CMAKE_CURRENT_LIST_DIR}/ManualPages.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ringwave)
set(CPACK_PACKAGE_CONTACT "Seed 73a1a2c0 maintainers <maintainers@users.noreply.c-seed-73a1a2c0.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "black-and-white board whose squares slide ring by ring outward")
set(CPACK_PACKAGE_DESCRIPTION
  "Press Button1 and a board of nine by nine cells appears, each with a half-size square of the
opposite shade; from then on the squares slide ring by ring outward from the centre.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# dpkg-shlibdeps finds the Qt, C++ and X libraries the programs link, as Debian names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
