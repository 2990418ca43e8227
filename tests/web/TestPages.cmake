# SPDX-License-Identifier: MIT
# The web tier's test pages, which the browser build makes beside the site in test-pages/ (never in
# the site itself): faulty.html runs the form whose handlers throw
# (tests/support/ThrowingHandlers.h) on the web backend. Its module is linked as the program's is,
# and its page and the rest of a site are the site's own for that module.
set(test_pages ${PROJECT_BINARY_DIR}/test-pages)
add_executable(faulty_page tests/web/faulty_page_main.cpp)
target_link_libraries(faulty_page PRIVATE ringwave_web)
get_target_property(program_link_options ringwave LINK_OPTIONS)
target_link_options(faulty_page PRIVATE ${program_link_options})
set_target_properties(faulty_page PROPERTIES OUTPUT_NAME faulty RUNTIME_OUTPUT_DIRECTORY ${test_pages})

# The same site's files beside it, the web app's included, so the page runs as the site's does.
ringwave_site(${test_pages} faulty_page faulty.html test_pages test_page_files)
