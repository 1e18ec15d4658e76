# Linking the programs for start-up time. A dynamically linked dialmap
# spends most of a one-number run in the loader (libstdc++, libm, libgcc_s,
# libtinfo); linked -static-pie it starts about as fast as a static C
# program. Not plain -static: in a non-PIE static binary the first thrown
# exception makes the unwinder sort every unwind table, and every run on
# the terminal throws at its end.
#
#   dialmap_system_library(<name> <pkg-config module>)
#       An interface target dialmap::<name> for a system library: its
#       static archives (every library `pkg-config --static` names, found
#       one by one) when the programs are linked static-pie, else the
#       shared library.
#   dialmap_link_program(<target>)
#       Links an executable static-pie, or, where that cannot be done,
#       with the static C++ runtime only.
#   dialmap_check_link_runs(<result> <cache variable> <link options>...)
#       Whether a program linked with the options runs and unwinds a
#       thrown exception.
#
# DIALMAP_STATIC_PIE (on by default in release builds; off for
# distributions that want shared libraries, and for sanitizer or fuzz
# builds) asks for static-pie; it is used only when every archive is found
# and a test program links and runs.

include(CheckCXXSourceRuns)

# The default of the link options: on for release builds, off for
# sanitizer and fuzz builds.
set(_dialmap_release_types Release RelWithDebInfo MinSizeRel)
if(CMAKE_BUILD_TYPE IN_LIST _dialmap_release_types AND NOT DIALMAP_SANITIZE AND NOT DIALMAP_FUZZ)
  set(DIALMAP_RELEASE_LINK_DEFAULT ON)
else()
  set(DIALMAP_RELEASE_LINK_DEFAULT OFF)
endif()
option(DIALMAP_STATIC_PIE "Link the programs -static-pie (release builds)" ${DIALMAP_RELEASE_LINK_DEFAULT})

set_property(GLOBAL PROPERTY DIALMAP_SYSTEM_LIBRARIES "")

function(dialmap_system_library name module)
  string(TOUPPER ${name} prefix)
  pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET ${module})
  add_library(dialmap_system_${name} INTERFACE)
  add_library(dialmap::${name} ALIAS dialmap_system_${name})
  set_property(GLOBAL APPEND PROPERTY DIALMAP_SYSTEM_LIBRARIES "${name}")
  set_property(GLOBAL PROPERTY DIALMAP_MODULE_${name} "${module}")
endfunction()

# The static archives of every library `module` needs into `out`; the
# names of those not found into `missing`.
function(_dialmap_find_archives module out missing)
  pkg_check_modules(_dialmap_${module} QUIET ${module})
  set(archives "")
  set(not_found "")
  foreach(lib IN LISTS _dialmap_${module}_STATIC_LIBRARIES)
    find_library(DIALMAP_ARCHIVE_${lib} NAMES lib${lib}.a
                 HINTS ${_dialmap_${module}_STATIC_LIBRARY_DIRS})
    if(DIALMAP_ARCHIVE_${lib})
      list(APPEND archives ${DIALMAP_ARCHIVE_${lib}})
    else()
      list(APPEND not_found lib${lib}.a)
    endif()
  endforeach()
  set(${out} ${archives} PARENT_SCOPE)
  set(${missing} ${not_found} PARENT_SCOPE)
endfunction()

function(dialmap_check_link_runs result cache_var)
  set(CMAKE_REQUIRED_LINK_OPTIONS ${ARGN})
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_runs([[
    #include <stdexcept>
    int main() {
      try { throw std::runtime_error("unwinds"); } catch (const std::exception&) { return 0; }
      return 1;
    }]] ${cache_var})
  set(${result} ${${cache_var}} PARENT_SCOPE)
endfunction()

# Decides the link mode and links every system library accordingly; call
# once, after the last dialmap_system_library.
function(dialmap_decide_link_mode)
  get_property(names GLOBAL PROPERTY DIALMAP_SYSTEM_LIBRARIES)
  set(static_pie ${DIALMAP_STATIC_PIE})
  set(missing "")
  foreach(name IN LISTS names)
    get_property(module GLOBAL PROPERTY DIALMAP_MODULE_${name})
    _dialmap_find_archives(${module} archives_${name} missing_${name})
    list(APPEND missing ${missing_${name}})
  endforeach()
  if(static_pie AND (DIALMAP_SANITIZE OR DIALMAP_FUZZ))
    set(static_pie OFF)
    set(reason "the sanitizers need their shared runtime")
  elseif(static_pie AND missing)
    set(static_pie OFF)
    set(reason "${missing} not found")
  elseif(static_pie)
    # The toolchain's part: rcrt1.o, a static libc built as PIE, a static
    # libstdc++, and an exception unwinding in the result.
    dialmap_check_link_runs(links DIALMAP_STATIC_PIE_WORKS -static-pie)
    if(NOT links)
      set(static_pie OFF)
      set(reason "this toolchain cannot link a static-pie program")
    endif()
  endif()
  if(static_pie)
    message(STATUS "dialmap: linking the programs -static-pie")
  elseif(DIALMAP_STATIC_PIE)
    message(STATUS "dialmap: no static-pie link (${reason}); "
                   "linking with -static-libstdc++ -static-libgcc instead")
  endif()
  foreach(name IN LISTS names)
    string(TOUPPER ${name} prefix)
    if(static_pie)
      target_link_libraries(dialmap_system_${name} INTERFACE ${archives_${name}})
      target_include_directories(dialmap_system_${name} INTERFACE ${${prefix}_INCLUDE_DIRS})
    else()
      target_link_libraries(dialmap_system_${name} INTERFACE PkgConfig::${prefix})
    endif()
  endforeach()
  set(DIALMAP_LINK_STATIC_PIE ${static_pie} PARENT_SCOPE)
endfunction()

function(dialmap_link_program target)
  if(DIALMAP_LINK_STATIC_PIE)
    target_link_options(${target} PRIVATE -static-pie)
  elseif(DIALMAP_STATIC_PIE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
