# The ZIP holds exactly the files a Windows developer is promised, under one
# top folder; each DLL and tool is built for its folder's machine, the DLL
# exports the eight functions at their ordinals; the header and the licence
# are the project's, the notes its own in CRLF lines; SHA256SUMS gives every
# other file's checksum; every DLL and program carries the version resource
# of VERSION, each program its manifest, and the 32-bit program may use
# 4 GiB.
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
set(expected LICENSE README.txt SHA256SUMS THIRD-PARTY-NOTICES.txt include/corvanel_encrypt.h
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

# file(READ) drops carriage returns: the note in CRLF lines is written out
# and compared as bytes.
foreach(note IN ITEMS README.txt THIRD-PARTY-NOTICES.txt)
  file(READ ${SOURCE_ROOT}/packaging/windows-zip/${note} original_note)
  string(REPLACE "\n" "\r\n" crlf_note "${original_note}")
  file(WRITE ${WORK}/crlf-${note} "${crlf_note}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${unpacked}/${note} ${WORK}/crlf-${note}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${note} is not the project's ${note} in CRLF lines")
  endif()
endforeach()

file(STRINGS ${unpacked}/SHA256SUMS sums)
list(REMOVE_ITEM files SHA256SUMS)
set(summed)
foreach(line IN LISTS sums)
  if(NOT line MATCHES "^([0-9a-f]+) \\*(.+)$")
    message(FATAL_ERROR "SHA256SUMS: not a checksum line: ${line}")
  endif()
  set(name ${CMAKE_MATCH_2})
  set(hash ${CMAKE_MATCH_1})
  file(SHA256 ${unpacked}/${name} actual)
  if(NOT hash STREQUAL actual)
    message(FATAL_ERROR "SHA256SUMS: ${name} has another checksum")
  endif()
  list(APPEND summed ${name})
endforeach()
if(NOT summed STREQUAL files)
  message(FATAL_ERROR "SHA256SUMS holds ${summed}\nnot every other file: ${files}")
endif()

# The strings of a file: -el for the UTF-16 of a version resource.
function(strings_of triplet file encoding result)
  execute_process(COMMAND ${triplet}-strings -e${encoding} ${file} OUTPUT_VARIABLE found RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot read the strings of ${file}")
  endif()
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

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
  foreach(file IN ITEMS CorvanelEncrypt.dll corvanel.exe)
    strings_of(${triplet} ${unpacked}/${folder}/${file} l resource)
    foreach(entry IN ITEMS "FileVersion\n${VERSION}\n" "ProductVersion\n${VERSION}\n"
                           "OriginalFilename\n${file}\n" "ProductName\nCorvanelEncrypt\n")
      string(FIND "${resource}" "${entry}" at)
      if(at EQUAL -1)
        message(FATAL_ERROR "${folder}/${file}: the version resource lacks ${entry}")
      endif()
    endforeach()
  endforeach()
  strings_of(${triplet} ${unpacked}/${folder}/corvanel.exe s program)
  foreach(setting IN ITEMS "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
                           "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"
                           "<requestedExecutionLevel level=\"asInvoker\"")
    string(FIND "${program}" "${setting}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${folder}/corvanel.exe: the manifest lacks ${setting}")
    endif()
  endforeach()
  execute_process(COMMAND ${triplet}-objdump -p ${unpacked}/${folder}/corvanel.exe OUTPUT_VARIABLE headers)
  string(FIND "${headers}" "large address aware" aware)
  if(folder STREQUAL "x86" AND aware EQUAL -1)
    message(FATAL_ERROR "x86/corvanel.exe is not large-address-aware")
  endif()
  # The import library names the DLL that a linked host will look for.
  execute_process(COMMAND ${triplet}-dlltool --identify ${unpacked}/${folder}/libCorvanelEncrypt.dll.a
                  OUTPUT_VARIABLE imported OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT imported STREQUAL "CorvanelEncrypt.dll")
    message(FATAL_ERROR "${folder}/libCorvanelEncrypt.dll.a imports from '${imported}'")
  endif()
endforeach()
