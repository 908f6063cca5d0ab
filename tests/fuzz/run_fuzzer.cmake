# Runs one harness for a bounded time over the kept corpus, seeded from the real
# asset; new finds go to a work folder, not into the repository.
#   cmake -DFUZZER=... -DWORK=... -DCORPUS=... -DSEED=... -DDICT=... -DSECONDS=... -P run_fuzzer.cmake
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                        -dict=${DICT} -seed_inputs=${SEED} -artifact_prefix=${WORK}/ ${WORK} ${CORPUS}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} found a fault (exit ${result}); the input is in ${WORK}/")
endif()
