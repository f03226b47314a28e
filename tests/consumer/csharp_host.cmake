# Compiles the C# example host with mono's compiler (MCS) and runs it under
# MONO against the library installed in LIBRARY_DIR. The host checks its own
# results and exits 0 only when all of them agree.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${MCS} -warnaserror+ -out:${WORK_DIR}/CorvanelHost.exe ${HOST_DIR}/Host.cs
  COMMAND_ERROR_IS_FATAL ANY)
file(COPY ${HOST_DIR}/CorvanelHost.exe.config DESTINATION ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${LIBRARY_DIR} ${MONO} ${WORK_DIR}/CorvanelHost.exe
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the C# host ended with ${result}")
endif()
