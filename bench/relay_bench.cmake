# Whole sessions of the dialmap binary in a pty; for the X11 hot key, on Xvfb.
# The host's CPU time as the e2e tests read it (that one file, not their harness).
target_sources(relay_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/relay/pty_player.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/relay/x_server.cpp ${CMAKE_CURRENT_SOURCE_DIR}/relay/workspace.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/relay/relay_ways.cpp ${CMAKE_CURRENT_SOURCE_DIR}/relay/processes.cpp
  ${PROJECT_SOURCE_DIR}/tests/e2e/harness/process_stats.cpp)
target_include_directories(relay_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(relay_bench PRIVATE util dialmap_keys dialmap::xcb)
target_compile_definitions(relay_bench PRIVATE DIALMAP_BINARY="$<TARGET_FILE:dialmap>"
  DIALMAP_SAMPLE_DIR="${PROJECT_SOURCE_DIR}/sample")
add_dependencies(relay_bench dialmap)
