#!/usr/bin/env bash
# Installs what building, running and testing the app needs (Debian 12, as root).
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "tools/setup.sh installs Debian packages: run it as root (or with sudo)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# The browser build compiles SDL2, freetype and SDL2_ttf from Debian's own sources
# (tools/build_wasm_deps.sh), which needs bookworm's source index.
src_list=/etc/apt/sources.list.d/kuis-bookworm-src.sources
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src ' /etc/apt/sources.list && [ ! -f "$src_list" ]; then
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' >"$src_list"
fi
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
  build-essential cmake pkg-config ca-certificates \
  libsdl2-dev libsdl2-ttf-dev libstb-dev libvorbis-dev libogg-dev \
  nlohmann-json3-dev libgtest-dev libgmock-dev googletest libbenchmark-dev \
  fonts-dejavu-core clang libclang-rt-14-dev \
  python3-pil file dpkg-dev desktop-file-utils appstream lintian man-db \
  emscripten python3-fonttools sox libsox-fmt-base vorbis-tools chromium >/dev/null
# The browser build: pictures recompressed (pngquant, zopflipng) and every file precompressed (zopfli, brotli).
apt-get install -y -qq --no-install-recommends pngquant zopfli brotli >/dev/null
# The browser tests drive Chromium with playwright-core, pinned by tests/web/package-lock.json.
command -v npm >/dev/null || apt-get install -y -qq --no-install-recommends npm >/dev/null
(cd "$(dirname "$0")/../tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
echo "setup: packages installed"
