# Runs an example host (a command list, HOST) on a sample file in WORK_DIR and
# checks what it leaves: the file back byte for byte, and a ciphertext of the
# stream format's size. The host checks its text round trip itself.
function(check_host_round_trip work_dir)
  set(sample ${work_dir}/sample)
  # Not a multiple of the 8-byte block, and many of the library's 1000-byte reads.
  set(sample_size 100003)
  string(RANDOM LENGTH ${sample_size} RANDOM_SEED 14 content)
  file(WRITE ${sample} "${content}")
  execute_process(COMMAND ${ARGN} ${sample} "open sesame" COMMAND_ERROR_IS_FATAL ANY)

  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${sample} ${sample}.dec RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "the host did not get ${sample} back")
  endif()
  file(SIZE ${sample}.enc encrypted_size)
  math(EXPR expected_size "8 * (${sample_size} / 8 + 1)")
  if(NOT encrypted_size EQUAL expected_size)
    message(FATAL_ERROR "${encrypted_size} bytes of ciphertext, not ${expected_size}")
  endif()
endfunction()
