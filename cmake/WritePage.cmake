# SPDX-License-Identifier: MIT
# Writes a file of the site from its template (platform/web/index.html.in, the page, or
# platform/web/manifest.webmanifest.in, the web app's manifest): the main window as the program
# builds it, its caption and its background colour, written by the page writer
# (app/main_site_page.cpp, run under node), the name of the module that the page starts and the
# page's own name.
#   cmake -DNODE=node -DWRITER=site_page.js -DTEMPLATE=index.html.in -DPROGRAM=ringwave
#         -DPAGE=index.html -DOUTPUT=site/index.html -P WritePage.cmake
cmake_minimum_required(VERSION 3.25)
foreach(part IN ITEMS TITLE FORM BACKGROUND)
  string(TOLOWER ${part} argument)
  execute_process(COMMAND ${NODE} --no-experimental-fetch ${WRITER} ${argument}
                  OUTPUT_VARIABLE ${part} ERROR_VARIABLE error RESULT_VARIABLE failed)
  # node ends what the module wrote with a newline.
  string(STRIP "${${part}}" ${part})
  if(failed OR "${${part}}" STREQUAL "")
    message(FATAL_ERROR "the page writer wrote no ${argument}: ${error}")
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/Template.cmake)
ringwave_template_text(${TEMPLATE} page)
file(WRITE ${OUTPUT}.part "${page}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
