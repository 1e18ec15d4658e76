# Laying out dialmap's code for a short run. A batch run executes about
# 150 KB of a 1.7 MB text; spread over all of it, each first touch maps
# the kernel's 64 KB fault-around window of the file, so most of a run's
# resident memory is code it never runs. With every function in a section
# of its own and lld's --symbol-ordering-file, the functions a batch run
# uses come first, in the order they first run, and share a few windows.
#
#   dialmap_order_code(<target> <order file>)
#       Links the target with its functions laid out by the order file
#       (one symbol a line; names the program no longer has are skipped).
#
# DIALMAP_ORDER_CODE (on by default in release builds; off for sanitizer
# and fuzz builds) asks for it; it is used when lld links, in the link
# mode chosen, a test program with an order file that throws and catches.
# tools/code_order/record writes the order file. Include after
# dialmap_decide_link_mode and before the first target.

include(CheckCXXSourceRuns)

if(CMAKE_BUILD_TYPE IN_LIST _dialmap_release_types AND NOT DIALMAP_SANITIZE AND NOT DIALMAP_FUZZ)
  set(_dialmap_order_default ON)
else()
  set(_dialmap_order_default OFF)
endif()
option(DIALMAP_ORDER_CODE "Lay out the code a batch run uses together (release builds, lld)"
       ${_dialmap_order_default})

set(DIALMAP_LINK_ORDERED OFF)
if(DIALMAP_ORDER_CODE)
  file(WRITE ${CMAKE_BINARY_DIR}/order_check.order "main\n")
  set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=lld
      -Wl,--symbol-ordering-file=${CMAKE_BINARY_DIR}/order_check.order)
  if(DIALMAP_LINK_STATIC_PIE)
    list(APPEND CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
  endif()
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_runs([[
    #include <stdexcept>
    int main() {
      try { throw std::runtime_error("unwinds"); } catch (const std::exception&) { return 0; }
      return 1;
    }]] DIALMAP_LLD_ORDERS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(DIALMAP_LLD_ORDERS)
    set(DIALMAP_LINK_ORDERED ON)
    add_compile_options(-ffunction-sections)
    message(STATUS "dialmap: laying out the batch run's code first (lld)")
  else()
    message(STATUS "dialmap: no code layout (lld cannot link here); the programs link as they are")
  endif()
endif()

function(dialmap_order_code target order_file)
  if(DIALMAP_LINK_ORDERED)
    target_link_options(${target} PRIVATE -fuse-ld=lld -Wl,--symbol-ordering-file=${order_file}
                        -Wl,--no-warn-symbol-ordering)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${order_file})
  endif()
endfunction()
