# Both builds encrypt the same inputs: every ciphertext and every result must
# be the same. Then each decrypts the other's ciphertexts and checks that it
# gets the inputs back.
file(REMOVE_RECURSE ${WORK})
foreach(directory linux windows linux-from-windows windows-from-linux)
  file(MAKE_DIRECTORY ${WORK}/${directory})
endforeach()

function(run label)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${label} failed: ${result}")
  endif()
endfunction()

function(expect_same first second)
  file(GLOB first_names RELATIVE ${WORK}/${first} ${WORK}/${first}/*)
  file(GLOB second_names RELATIVE ${WORK}/${second} ${WORK}/${second}/*)
  if(NOT first_names STREQUAL second_names)
    message(FATAL_ERROR "${first} and ${second} hold different files")
  endif()
  set(differing)
  foreach(name IN LISTS first_names)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
                            ${WORK}/${first}/${name} ${WORK}/${second}/${name}
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      list(APPEND differing ${name})
    endif()
  endforeach()
  if(differing)
    message(FATAL_ERROR "${first} and ${second} differ in: ${differing}")
  endif()
  list(LENGTH first_names count)
  message(STATUS "${first} and ${second}: ${count} files, all the same")
endfunction()

set(windows_runner ${WINE_RUN} ${WINE_PREFIX} ${WINDOWS_RUNNER})
run("Linux encryption" ${LINUX_RUNNER} encrypt linux)
run("Windows encryption" ${windows_runner} encrypt windows)
expect_same(linux windows)
run("Linux decryption of the Windows ciphertexts" ${LINUX_RUNNER} decrypt linux-from-windows windows)
run("Windows decryption of the Linux ciphertexts" ${windows_runner} decrypt windows-from-linux linux)
expect_same(linux-from-windows windows-from-linux)
