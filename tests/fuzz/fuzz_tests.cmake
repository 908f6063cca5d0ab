# The fuzzers as tests: one builds the clang project, one per harness runs it
# for a bounded time. Included from tests/CMakeLists.txt.
find_program(KUIS_FUZZ_CXX NAMES clang++ clang++-14)
set(_fuzz_source ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
set(_fuzz_binary ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
set(KUIS_FUZZ_SECONDS 15 CACHE STRING "How long each fuzzer runs in the tests, in seconds")
if(KUIS_FUZZ_CXX)
  add_test(NAME fuzz.build COMMAND ${CMAKE_COMMAND} -DSOURCE=${_fuzz_source} -DBINARY=${_fuzz_binary}
                                   -DCXX=${KUIS_FUZZ_CXX} -P ${_fuzz_source}/build_fuzzers.cmake)
else()
  add_test(NAME fuzz.build COMMAND ${CMAKE_COMMAND} -E echo "clang++ not found: run tools/setup.sh")
  set_tests_properties(fuzz.build PROPERTIES WILL_FAIL TRUE)
endif()
# Alone, each of them: they take every core they are given, and the checks that play sound or
# send signals to the app keep to real time.
set_tests_properties(fuzz.build PROPERTIES FIXTURES_SETUP fuzzers TIMEOUT 900 RUN_SERIAL TRUE)
# Each reader with its seeds from the real assets and the longest input it tries.
set(_assets ${PROJECT_SOURCE_DIR}/assets)
set(_fuzz_layout_seed ${_assets}/layout.json)
set(_fuzz_layout_max_len 0)
set(_fuzz_questions_seed ${_assets}/questions.json)
set(_fuzz_questions_max_len 0)
set(_fuzz_music_seed ${_assets}/music_bg.ogg)  # its first pages: headers and some audio
set(_fuzz_music_max_len 16384)
set(_fuzz_picture_seed "${_assets}/images/marker.png,${_assets}/images/quit.png")
set(_fuzz_picture_max_len 16384)
foreach(reader layout questions music picture)
  add_test(NAME fuzz.${reader}
           COMMAND ${CMAKE_COMMAND} -DFUZZER=${_fuzz_binary}/fuzz_${reader} -DWORK=${_fuzz_binary}/work/${reader}
                   -DCORPUS=${_fuzz_source}/corpus/${reader} "-DSEED=${_fuzz_${reader}_seed}"
                   -DMAX_LEN=${_fuzz_${reader}_max_len} -DDICT=${_fuzz_source}/${reader}.dict
                   -DSECONDS=${KUIS_FUZZ_SECONDS} -P ${_fuzz_source}/run_fuzzer.cmake)
  set_tests_properties(fuzz.${reader} PROPERTIES FIXTURES_REQUIRED fuzzers TIMEOUT 600 RUN_SERIAL TRUE)
endforeach()
