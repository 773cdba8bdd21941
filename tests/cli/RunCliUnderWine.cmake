# Runs wavelode-cli.exe under Wine where the case needs the Unix side, which
# the test program (it runs inside Wine) cannot reach: a symbolic link made
# from the Unix side (a save to it is written through, the link stays a link),
# and -r over trees deeper than MAX_PATH and deeper than Wine can map to a
# Unix path, made a folder at a time by Python. Every other case runs in
# wavelode_cli_tests.exe.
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

# -r below MAX_PATH: a file in a tree deeper than the ordinary paths of
#     the system reach is found; one deeper than Wine can map to a Unix path
#     (4096 bytes) is named with the reason, and the scan exits 2. Python
#     makes and removes the trees a folder at a time, below any path limit.
set(tree_script "
import os, shutil, sys
root, example = sys.argv[1], sys.argv[2]
shutil.rmtree(root, ignore_errors=True)
if len(sys.argv) > 3:
    sys.exit(0)
deep = os.path.join(root, 'a', *['folder-%02d-abcdefghij' % i for i in range(1, 25)])
os.makedirs(deep)
shutil.copyfile(example, os.path.join(deep, 'sets.bin'))
os.makedirs(os.path.join(root, 'b'))
fd = os.open(os.path.join(root, 'b'), os.O_RDONLY)
for _ in range(250):
    os.mkdir('d' * 20, dir_fd=fd)
    inner = os.open('d' * 20, os.O_RDONLY, dir_fd=fd)
    os.close(fd)
    fd = inner
os.close(fd)
")
set(deep ${WORK_DIR}/deep)
execute_process(COMMAND python3 -c "${tree_script}" ${deep} ${SOURCE_DIR}/examples/example.bin
  RESULT_VARIABLE tree_rc ERROR_VARIABLE tree_err)
run_cli(rc out err scan -r --files-with-sets ${deep})
execute_process(COMMAND python3 -c "${tree_script}" ${deep} - remove)
set(want_out "${deep}\\a")
foreach(i RANGE 1 24)
  set(number ${i})
  if(i LESS 10)
    set(number 0${i})
  endif()
  string(APPEND want_out "\\folder-${number}-abcdefghij")
endforeach()
string(APPEND want_out "\\sets.bin\n")
# Wine says "General failure" where the Unix path would be too long.
string(REPLACE "\\" "\\\\" b_pattern "${deep}\\b")
set(want_err "^wavelode-cli: ${b_pattern}(\\\\dddddddddddddddddddd)+: cannot examine: General failure\n")
string(APPEND want_err "scanned 1 file: 1 with sets; 1 entry could not be read; 6144 bytes in [0-9.]+ s\n$")
if(NOT tree_rc EQUAL 0 OR NOT rc EQUAL 2 OR NOT out STREQUAL want_out OR NOT err MATCHES "${want_err}")
  string(APPEND failures "scan -r of deep trees: exit ${rc} (want 2), trees '${tree_err}', stdout:\n${out}\n--- want:\n${want_out}\n--- stderr:\n${err}\n--- want (pattern):\n${want_err}\n")
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "wavelode-cli.exe under Wine: a save through a symbolic link writes the linked file and keeps the link; -r walks trees deeper than MAX_PATH and names what it cannot reach")
