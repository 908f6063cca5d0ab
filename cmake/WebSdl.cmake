# SDL2 and SDL2_ttf for the browser: the static libraries that tools/build_wasm_deps.sh
# built from Debian's sources (found through the toolchain's prefix).
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
add_library(kuis_sdl INTERFACE)
target_link_libraries(kuis_sdl INTERFACE SDL2::SDL2-static SDL2_ttf::SDL2_ttf-static)
