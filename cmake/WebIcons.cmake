# SPDX-License-Identifier: MIT
# Renders the web app's icons with ringwave-web-icons. MODE write puts them in ICONS (data/web/);
# MODE check fails when those differ from them.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${RENDER} ${WORK} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "ringwave-web-icons could not render the icons")
endif()
foreach(side IN ITEMS 192 512)
  set(icon ringwave-${side}.png)
  if(MODE STREQUAL "write")
    file(MAKE_DIRECTORY ${ICONS})
    file(COPY_FILE ${WORK}/${icon} ${ICONS}/${icon})
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${icon} ${ICONS}/${icon}
                    RESULT_VARIABLE differs)
    if(differs)
      message(FATAL_ERROR "${ICONS}/${icon} is not the icon the pattern makes now: build the target web-icons")
    endif()
  endif()
endforeach()
