#!/usr/bin/env bash
# Installs Debian 12 packages (as root) for one form of the work:
#   tools/setup.sh           build and run the desktop app (the README's first command)
#   tools/setup.sh package   that, and what turns the build into a Debian package
#   tools/setup.sh browser   that, and the browser build's toolchain and Debian's sources
#   tools/setup.sh test      everything the test command needs (all of the above, and more)
# Running it again installs only what is missing. tests/setup/ checks app_packages against
# what the app's build finds, so keep each list one package a line.
set -euo pipefail

# Building and running the desktop app, nothing more: a compiler, CMake, and the libraries
# the app links, with the accessibility toolkit and its bridge to the desktop's screen reader.
# The font cut and the menu icons are kept in the repository (tools/remake_kept_files.py
# makes them with fonttools and Pillow, which only the test form installs).
app_packages=(
  g++
  make
  cmake
  pkgconf
  libsdl2-dev
  libsdl2-ttf-dev
  libstb-dev
  libvorbis-dev
  libogg-dev
  nlohmann-json3-dev
  libatk1.0-dev
  libatk-bridge2.0-dev
)
# CPack's Debian package: dpkg-shlibdeps reads the dependencies off the program, with `file`.
package_packages=(
  dpkg-dev
  file
)
# The browser build: Debian's Emscripten, dpkg-source for the libraries' Debian sources,
# sox and oggenc to render the lighter music, Pillow for the page's icons and to compare the
# recompressed pictures (pngquant, zopflipng) with their originals, and every file
# precompressed (zopfli, brotli).
browser_packages=(
  emscripten
  dpkg-dev
  python3-pil
  sox
  libsox-fmt-base
  vorbis-tools
  pngquant
  zopfli
  brotli
)
# The test command: test frameworks, clang's fuzzer runtime, the package checkers, Chromium
# and npm for the browser tests (the sanitizer runtimes come with g++); the full fonts,
# fonttools and Pillow that make the kept font cut and icons, whose tests make them afresh; a
# sound server the tests run as their own (restarted under the app, and under the sanitizers'
# soak); and a screen reader's world for the desktop: a D-Bus session with its accessibility
# bus, pyatspi, an X server with xdotool for keys (and GDK to read the window's pixels), and Orca
# speaking through speech-dispatcher.
# munkres is the small one of fonttools' alternatives: without it apt takes scipy, and
# with it numpy, BLAS and Boost's headers. npm only where there is none: a Node.js that bundles
# its own conflicts with Debian's npm package.
test_packages=(
  build-essential
  fonts-dejavu-core
  python3-fonttools
  python3-munkres
  python3-pil
  libgtest-dev
  libgmock-dev
  googletest
  libbenchmark-dev
  clang
  libclang-rt-14-dev
  desktop-file-utils
  appstream
  lintian
  man-db
  chromium
  ca-certificates
  pulseaudio
  pulseaudio-utils
  dbus
  at-spi2-core
  python3-pyatspi
  xvfb
  xdotool
  gir1.2-gtk-3.0
  orca
  speech-dispatcher
)

form="${1:-app}"
case "$form" in
  app) wanted=("${app_packages[@]}") ;;
  package) wanted=("${app_packages[@]}" "${package_packages[@]}") ;;
  browser) wanted=("${app_packages[@]}" "${browser_packages[@]}") ;;
  test) wanted=("${app_packages[@]}" "${package_packages[@]}" "${browser_packages[@]}" "${test_packages[@]}") ;;
  -h | --help)
    sed -n '2,6s/^# \{0,1\}//p' "$0"
    exit 0
    ;;
  *)
    echo "tools/setup.sh: unknown form '$form' (app, package, browser or test)" >&2
    exit 2
    ;;
esac
if [ "$form" = test ] && ! command -v npm >/dev/null; then wanted+=(npm); fi
mapfile -t wanted < <(printf '%s\n' "${wanted[@]}" | awk '!seen[$0]++')

if [ "$(id -u)" -ne 0 ]; then
  echo "tools/setup.sh installs Debian packages: run it as root (or with sudo)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# Another apt run on the machine holds the lock for a while: wait for it rather than fail.
apt_get() { apt-get -o DPkg::Lock::Timeout=600 "$@"; }

# The browser build compiles SDL2, freetype and SDL2_ttf from Debian's own sources
# (tools/build_wasm_deps.sh), which needs bookworm's source index.
if [ "$form" = browser ] || [ "$form" = test ]; then
  src_list=/etc/apt/sources.list.d/kuis-bookworm-src.sources
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src ' /etc/apt/sources.list && [ ! -f "$src_list" ]; then
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' >"$src_list"
    echo "setup: added bookworm's source index ($src_list)"
  fi
fi

installed() { dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Installed-Size}\n' 2>/dev/null | awk '$1 == "ii" { print $2, $3 }' | sort; }
before="$(installed)"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${wanted[@]}" >/dev/null
new="$(awk 'NR == FNR { had[$1] = 1; next } !($1 in had)' <(echo "$before") <(installed))"
if [ -z "$new" ]; then
  echo "setup ($form): nothing to install, all ${#wanted[@]} packages were there"
else
  echo "setup ($form): installed $(echo "$new" | wc -l) packages, $(echo "$new" | awk '{ kb += $2 } END { printf "%.0f", kb / 1024 }') MB:"
  echo "$new" | awk '{ print $1 }' | paste -sd' ' | fold -s -w 100 | sed 's/^/  /'
fi

# The browser tests drive Chromium with playwright-core, pinned by tests/web/package-lock.json.
if [ "$form" = test ]; then
  (cd "$(dirname "$0")/../tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  echo "setup ($form): tests/web/node_modules from package-lock.json"
fi
