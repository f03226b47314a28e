# The ZIP holds exactly the files a Windows developer is promised, under one
# top folder; each DLL and tool is built for its folder's machine, the DLL
# exports the eight functions at their ordinals; the header and the licence
# are the project's.
if(NOT EXISTS ${ZIP})
  message(FATAL_ERROR "${ZIP} is missing: build the package target first")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${ZIP} OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot list ${ZIP}")
endif()
message(STATUS "${ZIP}:\n${listing}")

cmake_path(GET ZIP STEM LAST_ONLY top)
string(REGEX MATCHALL "[^\n]+" entries "${listing}")
set(files)
foreach(entry IN LISTS entries)
  if(NOT entry MATCHES "/$")
    string(FIND "${entry}" "${top}/" position)
    if(NOT position EQUAL 0)
      message(FATAL_ERROR "${entry} is not under the top folder ${top}")
    endif()
    string(LENGTH "${top}/" prefix)
    string(SUBSTRING "${entry}" ${prefix} -1 file)
    list(APPEND files ${file})
  endif()
endforeach()
list(SORT files)
set(expected LICENSE README.txt include/corvanel_encrypt.h
             x64/CorvanelEncrypt.def x64/CorvanelEncrypt.dll x64/corvanel.exe x64/libCorvanelEncrypt.dll.a
             x86/CorvanelEncrypt.def x86/CorvanelEncrypt.dll x86/corvanel.exe x86/libCorvanelEncrypt.dll.a)
if(NOT files STREQUAL expected)
  message(FATAL_ERROR "files: ${files}\nexpected: ${expected}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ZIP} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${ZIP}")
endif()
set(unpacked ${WORK}/${top})
foreach(same IN ITEMS "include/corvanel_encrypt.h;include/corvanel_encrypt.h" "LICENSE;LICENSE"
                      "x86/CorvanelEncrypt.def;boundary/corvanel_encrypt.def"
                      "x64/CorvanelEncrypt.def;boundary/corvanel_encrypt64.def")
  list(GET same 0 packed)
  list(GET same 1 original)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${unpacked}/${packed} ${SOURCE_ROOT}/${original}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${packed} is not the project's ${original}")
  endif()
endforeach()

foreach(architecture IN ITEMS "x86;014c;i686-w64-mingw32" "x64;8664;x86_64-w64-mingw32")
  list(GET architecture 0 folder)
  list(GET architecture 1 machine)
  list(GET architecture 2 triplet)
  # The DLL exports the eight functions; the tool is a program for the same
  # machine and oldest Windows that needs no DLL but the system's.
  foreach(check IN ITEMS "CorvanelEncrypt.dll;check_export_table;DLL" "corvanel.exe;check_program_headers;tool")
    list(GET check 0 file)
    list(GET check 1 script)
    list(GET check 2 what)
    execute_process(COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${triplet}-objdump
                            -DLIBRARY=${unpacked}/${folder}/${file} -DPROGRAM=${unpacked}/${folder}/${file}
                            -DMACHINE=${machine} -P ${SOURCE_ROOT}/tests/windows/${script}.cmake
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${folder}/${file} is not the ${folder} ${what}")
    endif()
  endforeach()
  # The import library names the DLL that a linked host will look for.
  execute_process(COMMAND ${triplet}-dlltool --identify ${unpacked}/${folder}/libCorvanelEncrypt.dll.a
                  OUTPUT_VARIABLE imported OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT imported STREQUAL "CorvanelEncrypt.dll")
    message(FATAL_ERROR "${folder}/libCorvanelEncrypt.dll.a imports from '${imported}'")
  endif()
endforeach()
