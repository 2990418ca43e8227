# SPDX-License-Identifier: MIT
# Run by CPack in the staging directory before it packs (CPACK_PRE_BUILD_SCRIPTS): every directory
# and every file that anyone may execute becomes 755, every other file 644. Directories CPack and
# the install rules make, and files installed with the modes they had in the build tree, follow the
# umask otherwise.
execute_process(COMMAND chmod -R u=rwX,go=rX ${CPACK_TEMPORARY_DIRECTORY} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "chmod failed in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
