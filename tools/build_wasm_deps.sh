#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, freetype, SDL2_ttf, libogg, libvorbis)
# as static WebAssembly libraries from Debian's source packages, into a prefix keyed by the
# source versions and this script, under ${XDG_CACHE_HOME:-$HOME/.cache}/kuis/.
# A prefix that is already complete is reused at once.
#   --print-prefix   print only the prefix path on stdout (build logs go to stderr)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${KUIS_WASM_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kuis/wasm-deps}"
packages=(libsdl2 freetype libsdl2-ttf libogg libvorbis)
jobs="$(nproc 2>/dev/null || echo 2)"

print_prefix=0
[ "${1:-}" = "--print-prefix" ] && print_prefix=1
log() { echo "build_wasm_deps: $*" >&2; }

# emcc's JS optimizer needs acorn; a frozen cache means an empty EM_FROZEN_CACHE.
export NODE_PATH=/usr/share/nodejs
unset EM_FROZEN_CACHE || true

source_version() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1
}

versions=""
for p in "${packages[@]}"; do
  v="$(source_version "$p")"
  if [ -z "$v" ]; then
    log "no source package '$p': tools/setup.sh adds the bookworm deb-src entry (then apt-get update)"
    exit 1
  fi
  versions+="$p=$v "
done
# The prefix is keyed by the source versions, the compiler and its settings, the patches and the
# recipe below the marker.
key="$( { echo "$versions"; sed -n '/^# ---- recipe ----$/,$p' "$0"; cat "$root"/tools/wasm_patches/*.patch "$root"/cmake/WasmToolchain.cmake; emcc --version | sed -n 1p; } | sha256sum | cut -c1-16)"
prefix="$cache/prefix-$key"

# A prefix in use is touched, so that another checkout's build, with a recipe of its own, keeps it.
if [ -f "$prefix/.complete" ]; then
  touch "$prefix/.complete"
  [ $print_prefix = 1 ] && echo "$prefix"
  exit 0
fi

# One build at a time (two configures at once would share the work folder); the second waits.
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  [ $print_prefix = 1 ] && echo "$prefix"
  exit 0
fi

# ---- recipe ----

log "building $versions into $prefix"
work="$cache/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$prefix"
(
  cd "$work/src"
  for p in "${packages[@]}"; do
    apt-get source --download-only -qq "$p=$(source_version "$p")" >&2
  done
  for dsc in *.dsc; do
    dpkg-source --no-check -x "$dsc" >&2
  done
)

srcdir() { find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -1; }

build() {  # name source-dir cmake-args...
  local name="$1" src="$2"; shift 2
  log "$name: configure"
  cmake -S "$src" -B "$work/build-$name" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/WasmToolchain.cmake" \
    -DKUIS_WASM_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name-configure.log" 2>&1 \
    || { tail -40 "$work/$name-configure.log" >&2; exit 1; }
  log "$name: build"
  cmake --build "$work/build-$name" -j "$jobs" >"$work/$name-build.log" 2>&1 \
    || { tail -40 "$work/$name-build.log" >&2; exit 1; }
  cmake --install "$work/build-$name" >"$work/$name-install.log" 2>&1 \
    || { tail -40 "$work/$name-install.log" >&2; exit 1; }
}

# Only what the app uses, for a small download and a quick start: video, audio, events,
# timers and the software renderer (a WebGL context costs more at start-up than the app
# spends drawing a frame), through the browser's drivers alone (the dummy, off-screen and disk
# drivers serve only the desktop's headless runs); no GL, joysticks, haptics, sensors, power,
# locale, file-system or shared-object support. Of the blitters only those for 32-bit pixels, the app's only kind
# (text, pictures and the canvas): none from 1- or 8-bit or to 16-bit surfaces, no run-length
# coding, no YUV, none for colour keys, per-surface alpha or 10-bit pixels, and none of the
# generated blitters (the app's blits are plain copies and per-pixel blending, which the
# hand-written ones do; anything else would take SDL's generic one). The software renderer
# fills rectangles and copies textures, all the app asks of it: no points, lines, rotated copies
# or triangles. SDL's own number reading and character-set conversion, not the C library's: its
# strtod and scanf, and its iconv with every character set's table, would come into the download
# for SDL's hints alone (its formatting stays the C library's, which the JSON code needs anyway).
# tools/wasm_patches/ gives the canvas's window surface its size in device pixels, not CSS
# pixels, so the picture is sharp at any pixel ratio; and SDL with no event log and no gesture
# recogniser, which the app never asks for.
sdl="$(srcdir libsdl2)"
for p in "$root"/tools/wasm_patches/sdl2-*.patch; do
  patch -d "$sdl" -p1 --forward --quiet <"$p" >&2 || { log "$(basename "$p") does not apply to $sdl"; exit 1; }
done
build sdl2 "$sdl" \
  -DCMAKE_BUILD_TYPE=MinSizeRel \
  "-DCMAKE_C_FLAGS=-DSDL_EVENT_LOGGING=0 -DSDL_GESTURES=0 -DSDL_HAVE_BLIT_0=0 -DSDL_HAVE_BLIT_1=0 -DSDL_HAVE_BLIT_N_RGB565=0 -DSDL_HAVE_RLE=0 -DSDL_HAVE_YUV=0 -DSDL_HAVE_BLIT_AUTO=0 -DSDL_HAVE_BLIT_UNCOMMON=0 -DSDL_SW_RENDER_SHAPES=0" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
  -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF -DSDL_LOADSO=OFF \
  -DHAVE_STRTOD=0 -DHAVE_ATOF=0 -DHAVE_SSCANF=0 -DHAVE_VSSCANF=0 -DSDL_SYSTEM_ICONV=OFF \
  -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF -DSDL_DUMMYAUDIO=OFF -DSDL_DISKAUDIO=OFF

# FreeType for TrueType outlines only (the app embeds two TrueType fonts, cut without hints):
# no other font formats, no bytecode hinting, no variations, no compressed (WOFF) fonts. Neither
# font has embedded bitmaps, colour layers, SVG glyphs or a use for glyph names: none of those
# either; and of the character maps only format 4, the one both fonts have (the text-fit check
# stops the build when a text's character is not found).
ft="$(srcdir freetype)"
cat >"$ft/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
sed -i -E 's@^#define +(TT_CONFIG_OPTION_BYTECODE_INTERPRETER|TT_CONFIG_OPTION_SUBPIXEL_HINTING|TT_CONFIG_OPTION_GX_VAR_SUPPORT|TT_CONFIG_OPTION_BDF|FT_CONFIG_OPTION_USE_LZW|FT_CONFIG_OPTION_USE_ZLIB|FT_CONFIG_OPTION_POSTSCRIPT_NAMES|FT_CONFIG_OPTION_ADOBE_GLYPH_LIST|FT_CONFIG_OPTION_MAC_FONTS|FT_CONFIG_OPTION_INCREMENTAL|FT_CONFIG_OPTION_SVG|TT_CONFIG_OPTION_EMBEDDED_BITMAPS|TT_CONFIG_OPTION_COLOR_LAYERS|TT_CONFIG_OPTION_POSTSCRIPT_NAMES|TT_CONFIG_CMAP_FORMAT_(0|2|6|8|10|12|13|14))\b.*@/* \1: not needed */@' \
  "$ft/include/freetype/config/ftoption.h"
build freetype "$ft" \
  -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_ZLIB=ON
# The app draws no outlined text: SDL2_ttf without FreeType's stroker (tools/wasm_patches/ttf-*).
ttf="$(srcdir libsdl2-ttf)"
for p in "$root"/tools/wasm_patches/ttf-*.patch; do
  patch -d "$ttf" -p1 --forward --quiet <"$p" >&2 || { log "$(basename "$p") does not apply to $ttf"; exit 1; }
done
build sdl2_ttf "$ttf" \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_C_FLAGS=-DTTF_NO_OUTLINES \
  -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF -DBUILD_SHARED_LIBS=OFF

# The reference Vorbis library, with which the build's asset check reads the music (the page
# itself checks the fetched track against the digest the build wrote after that check).
build ogg "$(srcdir libogg)" \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
build vorbis "$(srcdir libvorbis)" \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF

echo "$versions" >"$prefix/.complete"
rm -rf "$work"
# Prefixes no build has asked for in a week are of no use any more (other checkouts of the
# project, on recipes of their own, share this cache), nor are the folders of failed builds.
for old in "$cache"/prefix-* "$cache"/work-*; do
  [ "$old" = "$prefix" ] || [ ! -e "$old" ] && continue
  stamp="$old/.complete"
  [ -f "$stamp" ] || stamp="$old"
  [ -n "$(find "$stamp" -maxdepth 0 -newermt '-7 days')" ] || rm -rf "$old"
done
log "done: $prefix"
[ $print_prefix = 1 ] && echo "$prefix"
exit 0
