# Runs wavelode-cli.exe under Wine: the example scan must print the expected
# report, a missing file must exit with status 2, a Japanese file name must
# come through the wide command line, a save must write a full bank; saves to
# reserved device names and folders are refused, a link is written through,
# a read error is reported as one, standard input must read as binary,
# saves into a folder must never overwrite, an export of a tracker
# format must write its eight files, and a zip is said to be beyond this
# build (which has no archive library) and searched as it is, and -r walks
# trees deeper than MAX_PATH.
# Usage: cmake -DCLI=<exe> -DWINE_RUN=<scripts/wine-run.sh> -DSOURCE_DIR=<repo> -DWORK_DIR=<dir>
#        -P RunCliUnderWine.cmake
cmake_minimum_required(VERSION 3.25)

if("$ENV{WINEPREFIX}" STREQUAL "" OR "$ENV{DISPLAY}" STREQUAL "")
  message(FATAL_ERROR "WINEPREFIX or DISPLAY is not set: run the Windows tests through scripts/with-wine.sh")
endif()

function(run_cli out_rc out_stdout out_stderr)
  # A UTF-8 locale so that Wine decodes the non-ASCII argument as UTF-8.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${WINE_RUN} ${CLI} ${ARGN}
    WORKING_DIRECTORY ${SOURCE_DIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  string(REPLACE "\r\n" "\n" stdout "${stdout}")
  set(${out_rc} "${rc}" PARENT_SCOPE)
  set(${out_stdout} "${stdout}" PARENT_SCOPE)
  set(${out_stderr} "${stderr}" PARENT_SCOPE)
endfunction()

set(failures "")

# 1. The example, by the relative path the expected report names.
file(READ ${SOURCE_DIR}/examples/example.scan.txt expected)
run_cli(rc out err scan examples/example.bin)
if(NOT rc EQUAL 0 OR NOT out STREQUAL expected)
  string(APPEND failures "scan examples/example.bin: exit ${rc}, stderr '${err}', stdout:\n${out}\n--- expected:\n${expected}\n")
endif()

# 2. A missing file is an error named on stderr.
run_cli(rc out err scan examples/no-such-file.bin)
if(NOT rc EQUAL 2 OR NOT err MATCHES "wavelode-cli: examples/no-such-file.bin: ")
  string(APPEND failures "scan of a missing file: exit ${rc} (want 2), stderr '${err}'\n")
endif()

# 3. A file name outside the ANSI code page, reported in UTF-8.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(japanese "${WORK_DIR}/波形.bin")
file(COPY_FILE ${SOURCE_DIR}/examples/example.bin ${japanese})
run_cli(rc out err scan ${japanese})
if(NOT rc EQUAL 0 OR NOT out MATCHES "波形\\.bin: 6144 bytes, 4 candidates \\(distinct: 4 accepted, 4 kept\\)\n")
  string(APPEND failures "scan of a Japanese file name: exit ${rc}, stderr '${err}', stdout head:\n")
  string(SUBSTRING "${out}" 0 200 head)
  string(APPEND failures "${head}\n")
endif()

# 4. Save as a bank and as a dump.
run_cli(rc out err save examples/example.bin --rank 2 --output ${WORK_DIR}/w.fxb)
run_cli(rc2 out2 err2 save examples/example.bin -o ${WORK_DIR}/x.FXB)
foreach(kind bank dump)
  set(path ${WORK_DIR}/w.fxb)
  if(kind STREQUAL "dump")
    set(path ${WORK_DIR}/x.FXB)
  endif()
  set(${kind}_size "no file")
  if(EXISTS ${path})
    file(SIZE ${path} ${kind}_size)
  endif()
endforeach()
if(NOT rc EQUAL 0 OR NOT rc2 EQUAL 0 OR NOT bank_size EQUAL 3484 OR NOT dump_size EQUAL 256)
  string(APPEND failures "save: exits ${rc}/${rc2}, sizes ${bank_size}/${dump_size} (want 3484/256), stderr '${err}${err2}'\n")
endif()

# 5. Targets that are not regular files are refused, naming what they are;
#    nothing appears or changes there.
file(MAKE_DIRECTORY ${WORK_DIR}/edges/adir)
foreach(case "NUL|the device NUL" "COM1|the device COM1" "CON.fxb|the device CON" "adir|a directory")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 kind)
  run_cli(rc out err save examples/example.bin -o ${WORK_DIR}/edges/${name})
  set(want "wavelode-cli: ${WORK_DIR}/edges/${name}: cannot write: it is ${kind}, not a regular file; nothing was written\n")
  if(NOT rc EQUAL 2 OR NOT out STREQUAL "" OR NOT err STREQUAL want)
    string(APPEND failures "save to ${name}: exit ${rc} (want 2), stdout '${out}', stderr '${err}' (want '${want}')\n")
  endif()
endforeach()
file(GLOB left RELATIVE ${WORK_DIR}/edges ${WORK_DIR}/edges/*)
if(NOT left STREQUAL "adir")
  string(APPEND failures "after the refused saves the folder holds '${left}' (want only adir)\n")
endif()

# 6. A symbolic link is written through: it stays a link, its file gets the bank.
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

# 7. A read error is an error, not the end of the file.
run_cli(rc out err scan Z:/proc/self/mem)
if(NOT rc EQUAL 2 OR NOT out STREQUAL "" OR NOT err MATCHES "^wavelode-cli: Z:/proc/self/mem: cannot read: ")
  string(APPEND failures "scan of Z:/proc/self/mem: exit ${rc} (want 2), stdout '${out}', stderr '${err}'\n")
endif()

# 8. Standard input, byte for byte (no text-mode translation of 0x0D or 0x1A).
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${WINE_RUN} ${CLI} scan --table -
  INPUT_FILE ${SOURCE_DIR}/examples/example.bin
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\r\n" "\n" out "${out}")
set(want "(standard input)\t1\t2345\t0x929\t732\n(standard input)\t2\t1024\t0x400\t640\n")
string(APPEND want "(standard input)\t3\t4660\t0x1234\t640\n(standard input)\t4\t3584\t0xE00\t596\n")
if(NOT rc EQUAL 0 OR NOT out STREQUAL want)
  string(APPEND failures "scan - from example.bin: exit ${rc}, stderr '${err}', stdout:\n${out}\n")
endif()

# 9. Two saves of the same ranks into one folder: the second gets new names.
file(MAKE_DIRECTORY ${WORK_DIR}/sets)
run_cli(rc out err save examples/example.bin --rank 1,2 -d ${WORK_DIR}/sets)
run_cli(rc2 out2 err2 save examples/example.bin --rank 1,2 -d ${WORK_DIR}/sets)
file(GLOB saved RELATIVE ${WORK_DIR}/sets ${WORK_DIR}/sets/*)
list(SORT saved)
set(want_saved "example.bin-0x400-2.dat;example.bin-0x400.dat;example.bin-0x929-2.dat;example.bin-0x929.dat")
if(NOT rc EQUAL 0 OR NOT rc2 EQUAL 0 OR NOT "${saved}" STREQUAL "${want_saved}")
  string(APPEND failures "saves into a folder: exits ${rc}/${rc2}, files '${saved}', stderr '${err}${err2}'\n")
endif()

# 10. Export the best set as eight tracker wavetables.
run_cli(rc out err export examples/example.bin -o ${WORK_DIR}/set.fuw)
set(fuw_sizes "")
foreach(n RANGE 1 8)
  set(size "none")
  if(EXISTS ${WORK_DIR}/set-${n}.fuw)
    file(SIZE ${WORK_DIR}/set-${n}.fuw size)
  endif()
  list(APPEND fuw_sizes ${size})
endforeach()
if(NOT rc EQUAL 0 OR NOT fuw_sizes STREQUAL "169;169;169;169;169;169;169;169")
  string(APPEND failures "export: exit ${rc}, sizes ${fuw_sizes} (want eight of 169), stderr '${err}'\n")
endif()

# 11. This build reads no archives: a zip (told by its magic, not its name)
#     gets a note and its own bytes are searched; a member cannot be reached.
file(MAKE_DIRECTORY ${WORK_DIR}/archive)
file(COPY_FILE ${SOURCE_DIR}/examples/example.bin ${WORK_DIR}/archive/example.bin)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf roms.bin --format=zip example.bin
  WORKING_DIRECTORY ${WORK_DIR}/archive RESULT_VARIABLE zip_rc)
run_cli(rc out err scan --table ${WORK_DIR}/archive/roms.bin)
set(want "wavelode-cli: note: ${WORK_DIR}/archive/roms.bin: a zip file, but archives are not supported in this build: searching its own bytes\n")
if(NOT zip_rc EQUAL 0 OR rc EQUAL 2 OR NOT err STREQUAL want)
  string(APPEND failures "scan of a zip: exit ${rc}, stderr '${err}' (want '${want}')\n")
endif()
run_cli(rc out err show ${WORK_DIR}/archive/roms.bin:example.bin)
set(want "wavelode-cli: ${WORK_DIR}/archive/roms.bin:example.bin: archives are not supported in this build\n")
if(NOT rc EQUAL 2 OR NOT out STREQUAL "" OR NOT err STREQUAL want)
  string(APPEND failures "show of a zip's member: exit ${rc} (want 2), stdout '${out}', stderr '${err}' (want '${want}')\n")
endif()

# 12. -r below MAX_PATH: a file in a tree deeper than the ordinary paths of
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
message(STATUS "wavelode-cli.exe under Wine: scan, error status, Japanese name, saves, refused targets, link, read error, stdin, folder saves, export, the zip without an archive library and deep trees all as expected")
