# corvanel_discover_tests(TARGET [ARGUMENTS...] [NOT_UNDER_QEMU PATTERN...]
#                         [LEFT_OUT PATTERN...]): gtest_discover_tests with
# the ARGUMENTS given. The tests that the GoogleTest PATTERNs of LEFT_OUT
# name are not run at all: this build lacks what they test. In a build whose
# programs run under qemu-user, those of NOT_UNDER_QEMU get the label
# not-under-qemu, which the presets of those builds leave out: each needs
# what the emulator cannot give. The caller says why for each.
function(corvanel_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 discovered "" "" "NOT_UNDER_QEMU;LEFT_OUT")
  set(emulated FALSE)
  if(CMAKE_CROSSCOMPILING_EMULATOR AND NOT WIN32 AND discovered_NOT_UNDER_QEMU)
    set(emulated TRUE)
  endif()
  set(not_run ${discovered_LEFT_OUT})
  if(emulated)
    list(APPEND not_run ${discovered_NOT_UNDER_QEMU})
  endif()
  if(not_run)
    list(JOIN not_run ":" not_run)
    gtest_discover_tests(${target} ${discovered_UNPARSED_ARGUMENTS} TEST_FILTER "-${not_run}")
  else()
    gtest_discover_tests(${target} ${discovered_UNPARSED_ARGUMENTS})
  endif()
  if(emulated)
    list(JOIN discovered_NOT_UNDER_QEMU ":" labelled)
    if(discovered_LEFT_OUT)
      list(JOIN discovered_LEFT_OUT ":" left_out)
      string(APPEND labelled "-${left_out}")
    endif()
    gtest_discover_tests(${target} ${discovered_UNPARSED_ARGUMENTS} TEST_FILTER "${labelled}"
      PROPERTIES LABELS not-under-qemu)
  endif()
endfunction()
