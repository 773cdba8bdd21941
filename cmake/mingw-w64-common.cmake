# Shared by the mingw-w64 toolchain files: set WAVELODE_MINGW_TRIPLET before
# including this.
set(CMAKE_SYSTEM_NAME Windows)

find_program(CMAKE_C_COMPILER NAMES ${WAVELODE_MINGW_TRIPLET}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${WAVELODE_MINGW_TRIPLET}-g++)
find_program(CMAKE_RC_COMPILER NAMES ${WAVELODE_MINGW_TRIPLET}-windres)
if(NOT CMAKE_CXX_COMPILER OR NOT CMAKE_RC_COMPILER)
  message(FATAL_ERROR "mingw-w64 for ${WAVELODE_MINGW_TRIPLET} not found: run scripts/install-deps.sh")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${WAVELODE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Tests start every Windows program through one script: it runs the program
# under the Wine that scripts/with-wine.sh chose for this machine.
get_filename_component(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh ABSOLUTE)
