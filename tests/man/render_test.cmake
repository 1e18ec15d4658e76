# Renders each of PAGES with man, every groff warning on; fails on any
# message, or on a page without its sections.
foreach(page IN LISTS PAGES)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80 MAN_DISABLE_SECCOMP=1
            man --warnings=w -E UTF-8 -l ${page}
    RESULT_VARIABLE failed OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
  if(failed OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "${page}: man exited ${failed}:\n${warnings}")
  endif()
  foreach(section NAME SYNOPSIS DESCRIPTION "EXIT STATUS" "SEE ALSO")
    string(FIND "${text}" "\n${section}\n" at)
    if(at LESS 0)
      message(FATAL_ERROR "${page}: no ${section} section in\n${text}")
    endif()
  endforeach()
endforeach()
