# Cross-build for the browser with Debian's Emscripten: the compiler and its settings. Where
# the browser's libraries are (KUIS_WASM_PREFIX) is cmake/WasmLibraries.cmake's business: the
# app's build asks tools/build_wasm_deps.sh for them, and that script builds them with this
# file and names their prefix itself.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# A phone downloads every byte: optimised builds are built for size, the libraries and the app
# as one program at the link (LTO: what no caller reaches goes, across libraries too; binaryen's
# wasm-opt runs at the same level). Set outright: CMake appends its own -O3 (or -Os) to an _INIT
# value, and the last -O on the command line is the one that counts.
foreach(_kuis_config RELEASE MINSIZEREL)
  set(CMAKE_C_FLAGS_${_kuis_config} "-Oz -flto -DNDEBUG" CACHE STRING "Built for size" FORCE)
  set(CMAKE_CXX_FLAGS_${_kuis_config} "-Oz -flto -DNDEBUG" CACHE STRING "Built for size" FORCE)
  set(CMAKE_EXE_LINKER_FLAGS_${_kuis_config} "-Oz -flto" CACHE STRING "Built for size" FORCE)
endforeach()

# Emscripten's default emulator flag is rejected by node 20, which makes every
# try_run fail silently; fetch() by path does not work under node either.
set(CMAKE_CROSSCOMPILING_EMULATOR "node;--no-experimental-fetch" CACHE FILEPATH "" FORCE)

# emcc's JS optimizer looks for acorn; a node that is not Debian's own needs the path.
set(ENV{NODE_PATH} /usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

if(KUIS_WASM_PREFIX)
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KUIS_WASM_PREFIX)
  include("${CMAKE_CURRENT_LIST_DIR}/WasmLibraries.cmake")
endif()
