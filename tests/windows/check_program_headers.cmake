# A Windows program or DLL (PROGRAM) is built for the MACHINE given (the PE
# header's code: 014c for 32-bit x86, 8664 for x86-64), imports nothing but
# system DLLs, and its headers name Windows Vista (6.0), the oldest Windows
# that has everything it imports (GetTickCount64). OBJDUMP reads the headers;
# they are left in the variable headers for a file that includes this one.
function(read_little_endian offset size into)
  file(READ ${PROGRAM} bytes OFFSET ${offset} LIMIT ${size} HEX)
  set(value "")
  foreach(index RANGE 0 "${size}-1")
    math(EXPR position "${index} * 2")
    string(SUBSTRING "${bytes}" ${position} 2 byte)
    string(PREPEND value "${byte}")
  endforeach()
  set(${into} ${value} PARENT_SCOPE)
endfunction()
read_little_endian(60 4 pe_header)
math(EXPR pe_header "0x${pe_header}")
read_little_endian(${pe_header} 4 signature)
math(EXPR machine_field "${pe_header} + 4")
read_little_endian(${machine_field} 2 machine)
if(NOT signature STREQUAL "00004550" OR NOT machine STREQUAL "${MACHINE}")
  message(FATAL_ERROR "${PROGRAM}: PE signature ${signature}, machine ${machine}; expected machine ${MACHINE}")
endif()

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM}
  OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} failed on ${PROGRAM}")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
foreach(import IN LISTS imports)
  string(REPLACE "DLL Name: " "" dll "${import}")
  string(TOLOWER "${dll}" dll)
  if(NOT dll MATCHES "^(kernel32|advapi32|user32|shell32|msvcrt|bcrypt|ws2_32)\\.dll$" AND NOT dll MATCHES "^api-ms-")
    message(FATAL_ERROR "${PROGRAM} needs ${dll}, which is not a system DLL")
  endif()
endforeach()

foreach(field IN ITEMS MajorOSystemVersion MinorOSystemVersion MajorSubsystemVersion MinorSubsystemVersion)
  string(REGEX MATCH "${field}[ \t]+([0-9]+)" _ "${headers}")
  list(APPEND versions "${field}=${CMAKE_MATCH_1}")
endforeach()
set(vista MajorOSystemVersion=6 MinorOSystemVersion=0 MajorSubsystemVersion=6 MinorSubsystemVersion=0)
if(NOT versions STREQUAL vista)
  message(FATAL_ERROR "${PROGRAM}: ${versions}\nexpected: ${vista}")
endif()
