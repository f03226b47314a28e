# Builds the CMake example host (PROJECT_DIR) in WORK_DIR against the package
# installed in PREFIX, as a user does with CMAKE_PREFIX_PATH, and runs it.
include(${CMAKE_CURRENT_LIST_DIR}/host_round_trip.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${PROJECT_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
          -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
          -DCMAKE_CXX_FLAGS=${CXX_FLAGS} -DCMAKE_PREFIX_PATH=${PREFIX}
  COMMAND_ERROR_IS_FATAL ANY)
# A copy installed on the system must not stand in for the one under test.
file(STRINGS ${WORK_DIR}/build/CMakeCache.txt package_dir REGEX "^CorvanelEncrypt_DIR:")
string(FIND "${package_dir}" "=${PREFIX}/" position)
if(position EQUAL -1)
  message(FATAL_ERROR "found the package elsewhere: ${package_dir}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build COMMAND_ERROR_IS_FATAL ANY)

check_host_round_trip(${WORK_DIR} ${WORK_DIR}/build/host)
