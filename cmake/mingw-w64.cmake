# What both Windows toolchains share, for the MinGW-w64 target triplet that the
# including file sets in CORVANEL_MINGW_TRIPLET. The programs built are run
# under Wine (wine, wine32 for the 32-bit ones, wine64 for the 64-bit ones).
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${CORVANEL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CORVANEL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${CORVANEL_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${CORVANEL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's runtime (libgcc, libstdc++, winpthread) goes into every
# module, so that the DLL and the test programs need only system DLLs.
#
# The runtime imports GetTickCount64, which Windows has from Vista (6.0) on:
# the headers say so, where the linker's default would claim Windows NT 4.0.
set(pe_version "-Wl,--major-os-version,6,--minor-os-version,0,--major-subsystem-version,6,--minor-subsystem-version,0")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static ${pe_version}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static ${pe_version}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static ${pe_version}")

# Each build tree has a Wine prefix of its own, so that tests leave nothing in
# the user's home and two trees never share a key container. With wine64
# installed the prefix is a 64-bit one, which runs the programs of both.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wine-prefix)
