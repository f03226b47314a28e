# Every build encrypts the same inputs: every ciphertext and every result must
# be the same as the Linux build's. Then each build decrypts every other's
# ciphertexts and checks that it gets the inputs back.
#
#   LINUX_RUNNER    run_operations of the Linux build
#   WINDOWS_BUILDS  build trees of the Windows presets, each with
#                   bin/run_operations.exe and its wine-prefix
#   WINE_RUN        cmake/wine-run.sh
#   WORK            a directory for the outputs, emptied first
file(REMOVE_RECURSE ${WORK})

set(builds linux)
set(linux_runner ${LINUX_RUNNER})
foreach(tree IN LISTS WINDOWS_BUILDS)
  cmake_path(GET tree FILENAME build)
  list(APPEND builds ${build})
  set(${build}_runner ${WINE_RUN} ${tree}/wine-prefix ${tree}/bin/run_operations.exe)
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

foreach(build IN LISTS builds)
  file(MAKE_DIRECTORY ${WORK}/${build})
  run("${build} encryption" ${${build}_runner} encrypt ${build})
  if(NOT build STREQUAL linux)
    expect_same(linux ${build})
  endif()
endforeach()

set(first_decryption)
foreach(decrypting IN LISTS builds)
  foreach(encrypted IN LISTS builds)
    if(decrypting STREQUAL encrypted)
      continue()
    endif()
    set(directory ${decrypting}-from-${encrypted})
    file(MAKE_DIRECTORY ${WORK}/${directory})
    run("${decrypting} decryption of the ${encrypted} ciphertexts"
        ${${decrypting}_runner} decrypt ${directory} ${encrypted})
    if(first_decryption)
      expect_same(${first_decryption} ${directory})
    else()
      set(first_decryption ${directory})
    endif()
  endforeach()
endforeach()
