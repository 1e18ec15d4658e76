# Runs dialmap-data as a user would: TOOL, SAMPLE (the sample directory),
# BUILD (the build tree, installed into a scratch prefix for `init`) and
# WORK (a scratch directory) are given with -D.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/bad" "${WORK}/bad-out")

function(run expected_result)
  execute_process(COMMAND "${TOOL}" ${ARGN} RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
  if(NOT result EQUAL expected_result)
    message(FATAL_ERROR "dialmap-data ${ARGN}: exit ${result}, expected ${expected_result}\n${errors}")
  endif()
  set(errors "${errors}" PARENT_SCOPE)
endfunction()

function(expect_same a b)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${a}" "${b}" RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${a} and ${b} differ")
  endif()
endfunction()

# The output directories are made, parents and all.
run(0 build "${SAMPLE}" "${WORK}/built")
foreach(name dialmap.dat dmcity.dat)
  expect_same("${SAMPLE}/${name}" "${WORK}/built/${name}")
endforeach()

run(0 dump "${WORK}/built" "${WORK}/new/dumped")
foreach(name cities.csv prefixes.csv settings.csv)
  expect_same("${SAMPLE}/${name}" "${WORK}/new/dumped/${name}")
endforeach()

# Bad sources: the faults on stderr, and nothing in the output directory.
file(WRITE "${WORK}/bad/cities.csv" "1,BURBANK\n1,GLENDALE\n")
file(WRITE "${WORK}/bad/prefixes.csv" "818,555,1\n")
file(WRITE "${WORK}/bad/settings.csv" "highlight,14\nforeground,7\nbackground,1\nrows,25\n")
run(1 build "${WORK}/bad" "${WORK}/bad-out")
if(NOT errors MATCHES "bad/cities.csv:2: city number 1 already given on line 1")
  message(FATAL_ERROR "unexpected message: ${errors}")
endif()
file(GLOB left "${WORK}/bad-out/*" "${WORK}/bad-out/.*")
if(left)
  message(FATAL_ERROR "bad sources left files behind: ${left}")
endif()

run(0 --help)
run(2 build "${SAMPLE}")

# init, from an installation: the sample as files of one's own, even where
# the installed ones are read-only; never over data files already there.
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${WORK}/prefix"
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cannot install ${BUILD} into ${WORK}/prefix")
endif()
file(CHMOD_RECURSE "${WORK}/prefix/share/dialmap/sample" FILE_PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
set(TOOL "${WORK}/prefix/bin/dialmap-data")
file(MAKE_DIRECTORY "${WORK}/cwd")
execute_process(COMMAND "${TOOL}" init WORKING_DIRECTORY "${WORK}/cwd" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dialmap-data init in the current directory: exit ${result}")
endif()
run(0 init "${WORK}/init/new")
foreach(directory cwd init/new)
  foreach(name dialmap.dat dmcity.dat)
    expect_same("${SAMPLE}/${name}" "${WORK}/${directory}/${name}")
    execute_process(COMMAND stat -c %A "${WORK}/${directory}/${name}" OUTPUT_VARIABLE mode)
    if(NOT mode MATCHES "^-rw")
      message(FATAL_ERROR "${directory}/${name} is not writable: ${mode}")
    endif()
  endforeach()
endforeach()

# init --user: the user's data directory, made with its parents, from
# XDG_DATA_HOME or else HOME; without either there is none.
function(init_user expected_result)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ARGN} "${TOOL}" init --user
                  RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL expected_result)
    message(FATAL_ERROR "init --user with ${ARGN}: exit ${result}, expected ${expected_result}\n${errors}")
  endif()
endfunction()
init_user(0 XDG_DATA_HOME=${WORK}/xdg HOME=${WORK}/unused)
init_user(0 --unset=XDG_DATA_HOME HOME=${WORK}/home)
init_user(1 XDG_DATA_HOME=${WORK}/xdg)  # already there
init_user(1 --unset=XDG_DATA_HOME --unset=HOME)
foreach(directory xdg/dialmap home/.local/share/dialmap)
  foreach(name dialmap.dat dmcity.dat)
    expect_same("${SAMPLE}/${name}" "${WORK}/${directory}/${name}")
  endforeach()
endforeach()
if(EXISTS "${WORK}/unused")
  message(FATAL_ERROR "init --user used HOME though XDG_DATA_HOME was set")
endif()

foreach(present dialmap.dat DMCITY.DAT)
  file(REMOVE_RECURSE "${WORK}/taken")
  file(WRITE "${WORK}/taken/${present}" "mine")
  run(1 init "${WORK}/taken")
  if(NOT errors MATCHES "taken/${present} already exists; nothing written")
    message(FATAL_ERROR "unexpected message: ${errors}")
  endif()
  file(GLOB left RELATIVE "${WORK}/taken" "${WORK}/taken/*" "${WORK}/taken/.*")
  file(READ "${WORK}/taken/${present}" kept)
  if(NOT left STREQUAL present OR NOT kept STREQUAL "mine")
    message(FATAL_ERROR "init changed a directory with ${present}: ${left}")
  endif()
endforeach()

# The installed program's help names the installed sample.
execute_process(COMMAND "${WORK}/prefix/bin/dialmap" --help OUTPUT_VARIABLE help)
string(FIND "${help}" "${WORK}/prefix/share/dialmap/sample" at)
if(at LESS 0)
  message(FATAL_ERROR "the help does not name the installed sample:\n${help}")
endif()
