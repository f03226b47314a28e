# The seeded record of the exports (record_calls.cpp) made twice by one
# build, on the paths this processor's extensions give and on the portable
# ones (CORVANEL_PORTABLE_PATHS=1): both must be the same bytes. Given
# RECORDER (the program) and WORK (a folder for the records).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(paths fastest portable)
  if(paths STREQUAL "portable")
    set(ENV{CORVANEL_PORTABLE_PATHS} 1)
  endif()
  execute_process(COMMAND ${RECORDER} 35 1000 OUTPUT_FILE ${WORK}/${paths}.calls ERROR_FILE ${WORK}/${paths}.messages
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "record_calls on the ${paths} paths failed: ${result}")
  endif()
endforeach()
foreach(record calls messages)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/fastest.${record} ${WORK}/portable.${record}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "the ${record} differ between the fastest and the portable paths: ${WORK}")
  endif()
endforeach()
