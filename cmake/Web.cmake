# SPDX-License-Identifier: MIT
# The browser build, included from the top-level CMakeLists.txt instead of the Linux one when the
# compiler is Emscripten's, after its backend (cmake/WebBackend.cmake): the site in site/
# (index.html, ringwave.js, ringwave.wasm, the web app's manifest, icons and service worker), the
# unit tests that need no Qt (run under node by ctest) and the ZIP of the site.

# Emscripten's JavaScript optimiser needs acorn. Debian's own node finds Debian's node-acorn by
# itself; another node (nodesource's, say) only through NODE_PATH.
find_path(RINGWAVE_NODE_MODULES acorn/package.json
  PATHS /usr/share/nodejs /usr/lib/nodejs /usr/local/lib/node_modules
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(RINGWAVE_NODE_MODULES)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${RINGWAVE_NODE_MODULES})
endif()

# The page writer, run under node at build time: the site's pages show the main window as the
# program builds it from its description, and its manifest has the window's colour
# (cmake/WritePage.cmake).
add_executable(site_page app/main_site_page.cpp)
target_link_libraries(site_page PRIVATE ringwave_headless_form1 ringwave_web)
target_link_options(site_page PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1)
set_target_properties(site_page PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/page-writer)
set(page_template ${PROJECT_SOURCE_DIR}/platform/web/index.html.in)
set(manifest_template ${PROJECT_SOURCE_DIR}/platform/web/manifest.webmanifest.in)
set(worker_template ${PROJECT_SOURCE_DIR}/platform/web/service-worker.js.in)
# The icons: the Windows one (which the Linux build renders from the pattern) as the favicon, and
# the web app's, rendered by the Linux build's ringwave-web-icons from the pattern too (target
# web-icons there), committed so that the web build needs no Qt.
set(site_icons ringwave.ico ringwave-192.png ringwave-512.png)
set(site_icon_sources ${PROJECT_SOURCE_DIR}/data/ringwave.ico
                      ${PROJECT_SOURCE_DIR}/data/web/ringwave-192.png
                      ${PROJECT_SOURCE_DIR}/data/web/ringwave-512.png)

# A site in DIRECTORY for the module that the executable target MODULE links there: its page PAGE,
# the web app's manifest, the icons and the service worker that keeps all of them for use offline.
# Sets FILES_VARIABLE to the site's files; TARGET builds them.
function(ringwave_site directory module page target files_variable)
  get_target_property(program ${module} OUTPUT_NAME)
  if(NOT program)
    set(program ${module})
  endif()
  foreach(entry IN ITEMS "${page}|${page_template}"
                         "manifest.webmanifest|${manifest_template}")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 output)
    list(GET entry 1 template)
    add_custom_command(OUTPUT ${directory}/${output}
      COMMAND ${CMAKE_COMMAND} -DNODE=${NODE_JS_EXECUTABLE} -DWRITER=$<TARGET_FILE:site_page>
              -DTEMPLATE=${template} -DPROGRAM=${program} -DPAGE=${page}
              -DOUTPUT=${directory}/${output} -P ${PROJECT_SOURCE_DIR}/cmake/WritePage.cmake
      DEPENDS site_page ${template} ${PROJECT_SOURCE_DIR}/cmake/WritePage.cmake
      COMMENT "Writing ${directory}/${output}"
      VERBATIM)
  endforeach()
  set(icon_paths "")
  foreach(icon source IN ZIP_LISTS site_icons site_icon_sources)
    add_custom_command(OUTPUT ${directory}/${icon}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${directory}/${icon}
      DEPENDS ${source}
      VERBATIM)
    list(APPEND icon_paths ${directory}/${icon})
  endforeach()
  set(kept ${page} ${program}.js ${program}.wasm manifest.webmanifest ${site_icons})
  # The module's link writes its .js and .wasm together, which the module's target stands for.
  set(written ${page} manifest.webmanifest ${site_icons})
  list(TRANSFORM written PREPEND ${directory}/ OUTPUT_VARIABLE written_paths)
  add_custom_command(OUTPUT ${directory}/service-worker.js
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${worker_template} -DSITE=${directory} -DPAGE=${page}
            "-DFILES=${kept}" -DOUTPUT=${directory}/service-worker.js
            -P ${PROJECT_SOURCE_DIR}/cmake/WriteWorker.cmake
    DEPENDS ${module} ${written_paths} ${worker_template} ${PROJECT_SOURCE_DIR}/cmake/WriteWorker.cmake
    COMMENT "Writing ${directory}/service-worker.js"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${module} ${directory}/service-worker.js)
  set(${files_variable} ${kept} service-worker.js PARENT_SCOPE)
endfunction()

# The site: the module, linked to ringwave.js (the package's HTML output step fails), and a page
# of our own.
set(site ${PROJECT_BINARY_DIR}/site)
add_executable(ringwave app/main_web.cpp)
target_link_libraries(ringwave PRIVATE ringwave_form1 ringwave_web)
set_target_properties(ringwave PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site})
target_link_options(ringwave PRIVATE
  -sENVIRONMENT=web
  # main returns once the form is shown; the page's events run the program from then on.
  -sEXIT_RUNTIME=0
  -sFILESYSTEM=0
  -sMALLOC=emmalloc
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=4194304
  -sTOTAL_STACK=262144
  # The page starts the module (platform/web/index.html.in): it fetches and compiles the .wasm
  # itself, so that it can say in plain words what went wrong.
  -sINCOMING_MODULE_JS_API=[print,printErr,onAbort,instantiateWasm]
  -sTEXTDECODER=2)
if(RINGWAVE_WEB_EXCEPTIONS)
  target_link_options(ringwave PRIVATE -sDISABLE_EXCEPTION_CATCHING=0)
endif()
ringwave_site(${site} ringwave index.html site site_files)

if(RINGWAVE_BUILD_TESTS)
  # The web tier's test pages, beside the site in test-pages/; a build without tests (the
  # release's) holds only the site.
  include(${PROJECT_SOURCE_DIR}/tests/web/TestPages.cmake)
  # Run by ctest under node. Emscripten 3.1.6's output under node 18 and later would fetch its
  # .wasm as a URL, which only works in a browser.
  if(NODE_JS_EXECUTABLE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${NODE_JS_EXECUTABLE} --no-experimental-fetch)
  endif()
  set(RINGWAVE_CROSS_TIER web)
  # The exit code is the tests' result: the runtime ends with main.
  set(RINGWAVE_CROSS_TEST_LINK_OPTIONS -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
  if(RINGWAVE_WEB_EXCEPTIONS)
    list(APPEND RINGWAVE_CROSS_TEST_LINK_OPTIONS -sDISABLE_EXCEPTION_CATCHING=0)
  endif()
  include(${CMAKE_CURRENT_LIST_DIR}/CrossBuiltTests.cmake)
  # The backend's picture at the device's resolution, which needs no page.
  ringwave_test(device_image_test unit SOURCES tests/web/device_image_test.cpp
    LIBRARIES ringwave_web GTest::gtest_main)
  # What a beat puts onto the page, which covers every changed block.
  ringwave_test(put_areas_test unit SOURCES tests/web/put_areas_test.cpp
    LIBRARIES ringwave_web ringwave_headless_form1 GTest::gtest_main)
  # The form as the page's HTML, which the site's page and the backend both write.
  ringwave_test(form_markup_test unit SOURCES tests/web/form_markup_test.cpp
    LIBRARIES ringwave_web ringwave_headless GTest::gtest_main)

  ringwave_script_test(web_zip_contents web
    COMMAND ${CMAKE_COMMAND} -DCPACK=${CMAKE_CPACK_COMMAND} -DBUILD=${PROJECT_BINARY_DIR}
            -DSOURCE=${PROJECT_SOURCE_DIR} -DNAME=ringwave-${PROJECT_VERSION}-web
            "-DFILES=${site_files};README.txt" -P ${PROJECT_SOURCE_DIR}/cmake/CheckZip.cmake)
  # The whole site, as a first visit downloads it, at most 100 KB gzipped.
  ringwave_script_test(web_site_weight web
    COMMAND ${PROJECT_SOURCE_DIR}/tests/web/site-weight ${site} 102400)
endif()

# The ZIP of the site, for any web server or a local one: its files, a README on how to serve
# them, and the licence.
list(TRANSFORM site_files PREPEND ${site}/ OUTPUT_VARIABLE site_paths)
install(FILES ${site_paths} DESTINATION .)
ringwave_fill_template(platform/web/README.txt.in ${PROJECT_BINARY_DIR}/README.txt
  WITHOUT_LICENCE_LINE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/platform/web/README.txt.in)
install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt OPTIONAL)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ringwave)
set(CPACK_PACKAGE_FILE_NAME ringwave-${PROJECT_VERSION}-web)
include(${CMAKE_CURRENT_LIST_DIR}/ZipPackage.cmake)
