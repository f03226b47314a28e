# Compiles the C example host (SOURCE) with the flags that pkg-config gives
# for the package installed in PREFIX, as a user's makefile does, and runs it
# with the library found through LD_LIBRARY_PATH.
include(${CMAKE_CURRENT_LIST_DIR}/host_round_trip.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
# PKG_CONFIG_LIBDIR replaces the system's search path: only PREFIX's file counts.
set(ENV{PKG_CONFIG_LIBDIR} ${PKG_CONFIG_DIR})
unset(ENV{PKG_CONFIG_PATH})
execute_process(COMMAND ${PKG_CONFIG} --cflags --libs corvanelencrypt
  OUTPUT_VARIABLE package_flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(package_flags UNIX_COMMAND "${package_flags}")
separate_arguments(compile_flags UNIX_COMMAND "${C_FLAGS}")
execute_process(COMMAND ${C_COMPILER} ${compile_flags} -o ${WORK_DIR}/host ${SOURCE} ${package_flags}
  COMMAND_ERROR_IS_FATAL ANY)

check_host_round_trip(${WORK_DIR} ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${LIBRARY_DIR} ${WORK_DIR}/host)
