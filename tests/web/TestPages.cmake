# SPDX-License-Identifier: MIT
# The web tier's test pages, which the browser build makes beside the site in test-pages/ (never in
# the site itself): faulty.html runs the form whose handlers throw
# (tests/support/ThrowingHandlers.h) on the web backend. Its module is linked as the program's is,
# and its page is the site's own for that module.
set(test_pages ${PROJECT_BINARY_DIR}/test-pages)
add_executable(faulty_page tests/web/faulty_page_main.cpp)
target_link_libraries(faulty_page PRIVATE ringwave_web)
get_target_property(program_link_options ringwave LINK_OPTIONS)
target_link_options(faulty_page PRIVATE ${program_link_options})
set_target_properties(faulty_page PROPERTIES OUTPUT_NAME faulty RUNTIME_OUTPUT_DIRECTORY ${test_pages})

ringwave_site_page(${test_pages}/faulty.html faulty)
add_custom_command(OUTPUT ${test_pages}/ringwave.ico
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/ringwave.ico ${test_pages}/ringwave.ico
  DEPENDS ${PROJECT_SOURCE_DIR}/data/ringwave.ico
  VERBATIM)
add_custom_target(test_pages ALL DEPENDS faulty_page ${test_pages}/faulty.html ${test_pages}/ringwave.ico)
