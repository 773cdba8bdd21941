# Runs wavelode-cli.exe under Wine on a symbolic link made from the Unix side
# (the test program itself runs inside Wine and cannot make one): a save to
# the link is written through, the link stays a link. Every other case runs
# in wavelode_cli_tests.exe.
# Usage: cmake -DCLI=<exe> -DWINE_RUN=<scripts/wine-run.sh> -DSOURCE_DIR=<repo> -DWORK_DIR=<dir>
#        -P RunCliUnderWine.cmake
cmake_minimum_required(VERSION 3.25)

if("$ENV{WINEPREFIX}" STREQUAL "" OR "$ENV{DISPLAY}" STREQUAL "")
  message(FATAL_ERROR "WINEPREFIX or DISPLAY is not set: run the Windows tests through scripts/with-wine.sh")
endif()

function(run_cli out_rc out_stdout out_stderr)
  execute_process(COMMAND ${WINE_RUN} ${CLI} ${ARGN}
    WORKING_DIRECTORY ${SOURCE_DIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  string(REPLACE "\r\n" "\n" stdout "${stdout}")
  set(${out_rc} "${rc}" PARENT_SCOPE)
  set(${out_stdout} "${stdout}" PARENT_SCOPE)
  set(${out_stderr} "${stderr}" PARENT_SCOPE)
endfunction()

set(failures "")

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/edges)
# A symbolic link is written through: it stays a link, its file gets the bank.
file(MAKE_DIRECTORY ${WORK_DIR}/edges/real)
file(WRITE ${WORK_DIR}/edges/real/wave.fxb "old")
file(CREATE_LINK real/wave.fxb ${WORK_DIR}/edges/link.fxb SYMBOLIC)
run_cli(rc out err save examples/example.bin -o ${WORK_DIR}/edges/link.fxb)
file(SIZE ${WORK_DIR}/edges/real/wave.fxb real_size)
if(NOT rc EQUAL 0 OR NOT IS_SYMLINK ${WORK_DIR}/edges/link.fxb OR NOT real_size EQUAL 3484)
  string(APPEND failures "save through a link: exit ${rc}, stderr '${err}', link kept: ")
  if(IS_SYMLINK ${WORK_DIR}/edges/link.fxb)
    string(APPEND failures "yes")
  else()
    string(APPEND failures "no")
  endif()
  string(APPEND failures ", linked file ${real_size} bytes (want 3484)\n")
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "wavelode-cli.exe under Wine: a save through a symbolic link writes the linked file and keeps the link")
