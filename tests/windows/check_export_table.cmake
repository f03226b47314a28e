# The DLL (LIBRARY) is a Windows DLL as check_program_headers.cmake checks
# one, and its export table holds exactly the eight functions, under their
# plain names, at ordinals 1 to 8.
set(PROGRAM ${LIBRARY})
include(${CMAKE_CURRENT_LIST_DIR}/check_program_headers.cmake)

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

