# SPDX-License-Identifier: MIT
# expect_no_findings(<regex> <checker> [arguments...]): runs a checker and fails when it fails or
# reports any finding, even one it does not count as an error (appstreamcli exits 0 with pedantic
# hints; lintian exits 0 with warnings).
function(expect_no_findings findings)
  set(command ${ARGN})
  execute_process(COMMAND ${command}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REPLACE ";" " " shown "${command}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${shown} failed (${result}):\n${output}")
  endif()
  if(output MATCHES "${findings}")
    message(FATAL_ERROR "${shown} reports findings:\n${output}")
  endif()
  message(STATUS "${shown}: no findings\n${output}")
endfunction()
