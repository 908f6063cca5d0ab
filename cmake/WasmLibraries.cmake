# The browser's libraries, in the prefix KUIS_WASM_PREFIX: found there first, and the host's never.
# KUIS_WASM_PREFIX names a prefix of one's own; otherwise every configure of the app asks
# tools/build_wasm_deps.sh, which answers at once from its cache, so a changed recipe never
# leaves a stale prefix behind.
if(KUIS_WASM_PREFIX)
  set(KUIS_WASM_DEPS_PREFIX "${KUIS_WASM_PREFIX}")
else()
  get_filename_component(_kuis_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
  message(STATUS "Browser libraries: tools/build_wasm_deps.sh (cached after the first run)")
  execute_process(
    COMMAND bash "${_kuis_root}/tools/build_wasm_deps.sh" --print-prefix
    OUTPUT_VARIABLE KUIS_WASM_DEPS_PREFIX
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE _kuis_rc)
  if(NOT _kuis_rc EQUAL 0)
    message(FATAL_ERROR "tools/build_wasm_deps.sh failed (${_kuis_rc})")
  endif()
endif()

# A build folder configured against an older prefix forgets what it found there.
if(DEFINED CACHE{KUIS_WASM_DEPS_PREFIX_SEEN} AND NOT "$CACHE{KUIS_WASM_DEPS_PREFIX_SEEN}" STREQUAL "${KUIS_WASM_DEPS_PREFIX}")
  get_cmake_property(_kuis_cached CACHE_VARIABLES)
  foreach(_kuis_var IN LISTS _kuis_cached)
    get_property(_kuis_value CACHE ${_kuis_var} PROPERTY VALUE)
    string(FIND "${_kuis_value}" "$CACHE{KUIS_WASM_DEPS_PREFIX_SEEN}" _kuis_at)
    if(_kuis_at GREATER -1 OR _kuis_var MATCHES "^__pkg_config_")
      unset(${_kuis_var} CACHE)
    endif()
  endforeach()
endif()
set(KUIS_WASM_DEPS_PREFIX_SEEN "${KUIS_WASM_DEPS_PREFIX}" CACHE INTERNAL "The prefix this build folder found its libraries in")

# The prefix must come before the sysroot, whose SDL2 config stub would be found first.
list(PREPEND CMAKE_FIND_ROOT_PATH "${KUIS_WASM_DEPS_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${KUIS_WASM_DEPS_PREFIX}")
# pkg-config sees the prefix's libraries only, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} "${KUIS_WASM_DEPS_PREFIX}/lib/pkgconfig:${KUIS_WASM_DEPS_PREFIX}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Header-only libraries come from the host's Debian packages (nlohmann-json3-dev),
# staged on their own so that no other host header can reach the browser build.
get_property(_kuis_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT _kuis_in_try_compile AND NOT KUIS_WASM_HEADER_LIBS)
  set(KUIS_WASM_HEADER_LIBS "${CMAKE_BINARY_DIR}/header-libs" CACHE PATH "Host header-only libraries for the browser build")
  foreach(_dir include/nlohmann share/cmake/nlohmann_json)
    if(EXISTS "/usr/${_dir}")
      get_filename_component(_parent "${KUIS_WASM_HEADER_LIBS}/${_dir}" DIRECTORY)
      file(COPY "/usr/${_dir}" DESTINATION "${_parent}")
    endif()
  endforeach()
endif()
if(KUIS_WASM_HEADER_LIBS)
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KUIS_WASM_HEADER_LIBS)
  list(APPEND CMAKE_FIND_ROOT_PATH "${KUIS_WASM_HEADER_LIBS}")
endif()
