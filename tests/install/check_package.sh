#!/usr/bin/env bash
# Makes the Debian package from a build and checks it as Debian would.
# Usage: check_package.sh BUILD_DIR [CPACK]
set -euo pipefail
build=$1 cpack=${2:-cpack}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; fail "cpack failed"; }
debs=("$out"/*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}

# Errors fail the check; warnings are shown for the record.
lintian --fail-on error "$deb" || fail "lintian found errors in $(basename "$deb")"

# The dependencies come from the libraries the program links, not from a list.
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
for lib in libc6 libstdc++6 libsdl2-2.0-0 libsdl2-ttf-2.0-0; do
  grep -qxF "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done

# Everything lives under /usr, where the desktop looks for it.
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
outside=$(grep -v -e '^\./usr/' -e '^\./$' <<<"$contents" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
for file in ./usr/bin/kuis ./usr/share/applications/org.kuisquiz.Kuis.desktop ./usr/share/doc/kuis/copyright; do
  grep -qxF "$file" <<<"$contents" || fail "the package has no $file"
done
echo "debian package: ok"
