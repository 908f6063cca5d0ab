# Configures and builds the fuzz project with clang: cmake -DSOURCE=... -DBINARY=... -DCXX=... -P build_fuzzers.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -DCMAKE_CXX_COMPILER=${CXX}
                        -DCMAKE_BUILD_TYPE=RelWithDebInfo -Wno-dev
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --parallel 4 COMMAND_ERROR_IS_FATAL ANY)
