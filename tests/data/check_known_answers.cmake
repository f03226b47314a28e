# The committed known answers are what the generator prints when fed the
# committed file's own rows on this platform's provider. Given GENERATOR (the
# program), WINE_RUN, WINE_PREFIX and EXPECTED (the committed file).
set(printed ${CMAKE_CURRENT_BINARY_DIR}/base-provider-rc2.printed.txt)
execute_process(COMMAND ${WINE_RUN} ${WINE_PREFIX} ${GENERATOR} INPUT_FILE ${EXPECTED} OUTPUT_FILE ${printed}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${printed} ${EXPECTED} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "${EXPECTED} is not what the generator prints from its rows (printed: ${printed}); "
                      "README.md beside it says how to make it again")
endif()
