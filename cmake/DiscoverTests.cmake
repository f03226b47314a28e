# corvanel_discover_tests(TARGET [NOT_UNDER_QEMU PATTERN...] [ARGUMENTS...]):
# gtest_discover_tests with the ARGUMENTS given. In a build whose programs run
# under qemu-user, the tests that the GoogleTest PATTERNs name get the label
# not-under-qemu, which the presets of those builds leave out: each needs
# what the emulator cannot give, and its caller says what.
function(corvanel_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 discovered "" "" "NOT_UNDER_QEMU")
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR OR WIN32 OR NOT discovered_NOT_UNDER_QEMU)
    gtest_discover_tests(${target} ${discovered_UNPARSED_ARGUMENTS})
    return()
  endif()
  list(JOIN discovered_NOT_UNDER_QEMU ":" left_out)
  gtest_discover_tests(${target} ${discovered_UNPARSED_ARGUMENTS} TEST_FILTER "-${left_out}")
  gtest_discover_tests(${target} ${discovered_UNPARSED_ARGUMENTS} TEST_FILTER "${left_out}"
    PROPERTIES LABELS not-under-qemu)
endfunction()
