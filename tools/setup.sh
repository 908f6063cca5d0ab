#!/usr/bin/env bash
# Installs what building, running and testing the app needs (Debian 12, as root).
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "tools/setup.sh installs Debian packages: run it as root (or with sudo)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
  build-essential cmake pkg-config ca-certificates \
  libsdl2-dev libsdl2-ttf-dev libstb-dev libvorbis-dev libogg-dev \
  nlohmann-json3-dev libgtest-dev libgmock-dev googletest libbenchmark-dev \
  fonts-dejavu-core clang libclang-rt-14-dev \
  python3-pil file dpkg-dev desktop-file-utils appstream lintian man-db >/dev/null
echo "setup: packages installed"
