#!/usr/bin/env bash
# Rebuilds every model from its script (tools/art/models/*.py) into assets/models/,
# and the HUD icons into assets/ui/icons/.
#   tools/art/build.sh                 rebuild all, in place
#   tools/art/build.sh NAME...         rebuild only these scripts (kirel, weapons ...)
#   tools/art/build.sh --check         rebuild into a temporary folder and compare the
#                                      structure with the committed files (exit 1 on a mismatch)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
blender="${BLENDER:-blender}"
# numpy lives with the system python (a pyenv shim may shadow it)
py=python3
for p in /usr/bin/python3 python3; do
    if command -v "$p" >/dev/null && "$p" -c 'import numpy' 2>/dev/null; then py="$p"; break; fi
done

check=0
names=()
for a in "$@"; do
    case "$a" in
        --check) check=1 ;;
        *) names+=("$a") ;;
    esac
done
if [ ${#names[@]} -eq 0 ]; then
    for f in "$here"/models/*.py; do names+=("$(basename "$f" .py)"); done
fi

out="$root/assets/models"
icons="$root/assets/ui/icons"
if [ $check -eq 1 ]; then
    tmp="$(mktemp -d)"
    trap 'rm -rf "$tmp"' EXIT
    out="$tmp/models"
    icons="$tmp/icons"
fi
mkdir -p "$out"

jobs="${ART_JOBS:-2}"
pids=()
logs=()
fail=0
run() {
    local n="$1"
    local log="$out/.$n.log"
    "$blender" -b --factory-startup -noaudio --python-exit-code 1 -P "$here/models/$n.py" -- --out "$out" >"$log" 2>&1 || {
        echo "FAILED: $n (log follows)"; tail -30 "$log"; return 1; }
    grep '^wrote' "$log" | sed "s|$out/||" || true
}
for n in "${names[@]}"; do
    run "$n" &
    pids+=($!)
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || fail=1; done
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || fail=1; done
rm -f "$out"/.*.log
"$py" "$here/icons.py" --out "$icons" || fail=1
[ $fail -eq 0 ] || { echo "some models failed to build"; exit 1; }

if [ $check -eq 1 ]; then
    "$py" "$here/glbcheck.py" "$root/assets/models" "$out"
    "$py" "$here/icons.py" --compare "$root/assets/ui/icons" "$icons"
fi
