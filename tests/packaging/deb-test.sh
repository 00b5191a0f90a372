#!/usr/bin/env bash
# Builds the Debian package with CPack and checks that its control data names
# the runtime packages: the libraries' (from dpkg-shlibdeps), the font and the
# OpenGL driver.
#   deb-test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb="$(ls "$work"/vexmoor_*.deb)"
info="$(dpkg-deb --info "$deb")"
depends="$(sed -n 's/^ Depends: //p' <<<"$info")"
echo "deb-test: $(basename "$deb"): Depends: $depends"
for p in libsdl2-2.0-0 libcurl4 libsqlite3-0 liblua5.4-0 libbullet3 libstdc++6 fonts-dejavu-core libgl1-mesa-dri; do
  grep -q "\b$p" <<<"$depends" || { echo "deb-test: Depends lacks $p" >&2; exit 1; }
done
contents="$(dpkg-deb --contents "$deb")"
grep -q '\./usr/bin/vexmoor$' <<<"$contents" || { echo "deb-test: no /usr/bin/vexmoor" >&2; exit 1; }
grep -q '\./usr/share/vexmoor/assets/scenes/' <<<"$contents" || { echo "deb-test: no content" >&2; exit 1; }
