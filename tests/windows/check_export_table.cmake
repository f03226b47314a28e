# The DLL's export table holds exactly the eight functions, under their plain
# names, at ordinals 1 to 8, and the DLL imports nothing but system DLLs.
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY}
  OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} failed on ${LIBRARY}")
endif()

string(REGEX MATCH "Ordinal Base[ \t]+([0-9]+)" base_line "${headers}")
set(base ${CMAKE_MATCH_1})
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(([ \t]+\\[[^\n]*\n)*)" table "${headers}")
string(REGEX MATCHALL "\\[ *([0-9]+)\\] ([^\n]+)" rows "${CMAKE_MATCH_1}")
set(exports)
foreach(row IN LISTS rows)
  string(REGEX MATCH "\\[ *([0-9]+)\\] ([^\n]+)" row "${row}")
  math(EXPR ordinal "${CMAKE_MATCH_1} + ${base}")
  list(APPEND exports "${ordinal}=${CMAKE_MATCH_2}")
endforeach()
list(SORT exports COMPARE NATURAL)
set(expected 1=cEncryptFile 2=cDecryptFile 3=cEncryptText 4=cDecryptText
             5=cEncryptFileText 6=cDecryptFileText 7=cEncryptTextFile 8=cDecryptTextFile)
if(NOT exports STREQUAL expected)
  message(FATAL_ERROR "exports: ${exports}\nexpected: ${expected}")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
foreach(import IN LISTS imports)
  string(REPLACE "DLL Name: " "" dll "${import}")
  string(TOLOWER "${dll}" dll)
  if(NOT dll MATCHES "^(kernel32|advapi32|user32|msvcrt)\\.dll$" AND NOT dll MATCHES "^api-ms-")
    message(FATAL_ERROR "${LIBRARY} needs ${dll}, which is not a system DLL")
  endif()
endforeach()
