# Runs one harness for a bounded time over the kept corpus, seeded from the real
# asset; new finds go to a work folder, not into the repository, and a fault's
# input to a folder of its own beside it.
#   cmake -DFUZZER=... -DWORK=... -DCORPUS=... -DSEED=a,b -DDICT=... -DSECONDS=... -DMAX_LEN=... -P run_fuzzer.cmake
# MAX_LEN 0 takes the longest input of the corpus and seeds; a longer seed is read only that far.
# A fixed random seed, so that a run of the tests can be repeated; the long runs of the README
# take a new seed each time.
file(MAKE_DIRECTORY ${WORK} ${WORK}-faults)
execute_process(COMMAND ${FUZZER} -seed=20261223 -max_total_time=${SECONDS} -max_len=${MAX_LEN} -timeout=10 -rss_limit_mb=2048
                        -print_final_stats=1 -dict=${DICT} -seed_inputs=${SEED} -artifact_prefix=${WORK}-faults/ ${WORK} ${CORPUS}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} found a fault (exit ${result}); the input is in ${WORK}-faults/")
endif()
