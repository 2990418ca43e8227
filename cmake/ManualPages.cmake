# SPDX-License-Identifier: MIT
# The manual pages, gzipped as Debian policy wants them: ringwave(1) from its page in data/man,
# with the project's version, and ringwave-capture(1) generated from the tool's own --help, so that
# the page says what the tool does.
find_program(RINGWAVE_GZIP gzip REQUIRED)
set(RINGWAVE_MAN_DIRECTORY ${PROJECT_BINARY_DIR}/man)

ringwave_fill_template(${PROJECT_SOURCE_DIR}/data/man/ringwave.1.in
  ${RINGWAVE_MAN_DIRECTORY}/ringwave.1)
set(pages ${RINGWAVE_MAN_DIRECTORY}/ringwave.1)

find_program(RINGWAVE_HELP2MAN help2man REQUIRED)
set(include ${PROJECT_SOURCE_DIR}/data/man/ringwave-capture.h2m)
add_custom_command(OUTPUT ${RINGWAVE_MAN_DIRECTORY}/ringwave-capture.1
  COMMAND ${RINGWAVE_HELP2MAN} --no-info --section=1 --include=${include}
    --output=${RINGWAVE_MAN_DIRECTORY}/ringwave-capture.1 $<TARGET_FILE:ringwave-capture>
  DEPENDS ringwave-capture ${include}
  COMMENT "Generating ringwave-capture(1) from its --help"
  VERBATIM)
list(APPEND pages ${RINGWAVE_MAN_DIRECTORY}/ringwave-capture.1)

set(compressed)
foreach(page IN LISTS pages)
  # -n: no name or time stamp inside, so that the same page compresses to the same bytes.
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${RINGWAVE_GZIP} -9nkf ${page}
    DEPENDS ${page}
    VERBATIM)
  list(APPEND compressed ${page}.gz)
endforeach()
add_custom_target(man-pages ALL DEPENDS ${compressed})
# Each page goes with its program's package.
install(FILES ${RINGWAVE_MAN_DIRECTORY}/ringwave.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ringwave)
install(FILES ${RINGWAVE_MAN_DIRECTORY}/ringwave-capture.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT capture)
