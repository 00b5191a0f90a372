#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the prefix elsewhere and
# starts the installed game headless from there: the programs find their
# content beside them, the desktop entry, icons and metainfo are in their
# XDG places, and every program answers --version.
#   install-test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/first" > "$work/install.log"
mv "$work/first" "$work/moved"
prefix="$work/moved"
fail() { echo "install-test: $*" >&2; exit 1; }

for f in bin/vexmoor bin/vexmoor-save bin/vexmoor-stats-service share/vexmoor/assets/scenes/GameInitScene.json \
  share/applications/org.vexmoor.Vexmoor.desktop share/metainfo/org.vexmoor.Vexmoor.metainfo.xml \
  share/icons/hicolor/256x256/apps/org.vexmoor.Vexmoor.png share/icons/hicolor/16x16/apps/org.vexmoor.Vexmoor.png \
  share/doc/vexmoor/README.md share/doc/vexmoor/desktop.md; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
grep -q '^Exec=vexmoor$' "$prefix/share/applications/org.vexmoor.Vexmoor.desktop" || fail "the desktop entry does not start vexmoor"
grep -q '<release version="[0-9]' "$prefix/share/metainfo/org.vexmoor.Vexmoor.metainfo.xml" || fail "metainfo without a release"

for p in vexmoor vexmoor-save vexmoor-stats-service; do
  out="$("$prefix/bin/$p" --version)" || fail "$p --version failed"
  [[ "$out" =~ ^$p\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$p --version said '$out'"
done

# No content setting: the installed game must find its own.
unset VEXMOOR_ASSETS_DIR
paths="$("$prefix/bin/vexmoor" --paths --data-dir "$work/data")"
grep -qx "content   $prefix/share/vexmoor/assets" <<<"$paths" || fail "content not found beside the programs: $paths"
"$prefix/bin/vexmoor" --headless --quiet --frames 120 --data-dir "$work/data" --set STATS_SERVICE_AUTOSTART=never ||
  fail "the installed game did not run"
[ -s "$work/data/SaveGameVexmoor.json" ] || fail "the installed game wrote no save"
echo "install-test: installed, moved and started from $prefix"
