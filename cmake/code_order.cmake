# Laying out dialmap's code for a short run and for a resident copy at
# rest. A batch run uses about 190 KB of a 2.4 MB text, a resident
# session on its way to rest some 440 KB; spread over all of it, each
# first touch maps the kernel's 64 KB fault-around window of the file, so
# most of a process's resident memory is code it never runs. With every
# function in a section of its own and lld's --symbol-ordering-file, the
# functions a batch run uses come first, in the order they first run,
# then those the resident session adds, and they share a few windows.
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

option(DIALMAP_ORDER_CODE "Lay out the code a batch run and a resident session use together (release builds, lld)"
       ${DIALMAP_RELEASE_LINK_DEFAULT})

set(DIALMAP_LINK_ORDERED OFF)
if(DIALMAP_ORDER_CODE)
  file(WRITE ${CMAKE_BINARY_DIR}/order_check.order "main\n")
  set(options -fuse-ld=lld -Wl,--symbol-ordering-file=${CMAKE_BINARY_DIR}/order_check.order)
  if(DIALMAP_LINK_STATIC_PIE)
    list(APPEND options -static-pie)
  endif()
  dialmap_check_link_runs(lld_orders DIALMAP_LLD_ORDERS ${options})
  if(lld_orders)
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
