# The committed known answers are what the generator prints on this
# platform's provider. Given GENERATOR (the program), WINE_RUN, WINE_PREFIX
# and EXPECTED (the committed file).
execute_process(COMMAND ${WINE_RUN} ${WINE_PREFIX} ${GENERATOR} OUTPUT_VARIABLE printed RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${result}")
endif()
file(READ ${EXPECTED} committed)
if(NOT printed STREQUAL committed)
  message(FATAL_ERROR "${EXPECTED} is not what the generator prints; README.md beside it says how to make it again")
endif()
