#!/usr/bin/env bash
# Runs the benchmarks and prints the table of our figures against the bare
# libraries' (see docs/benchmarks.md).
#
#   scripts/bench.sh                 every build/bin/bench_* program
#   scripts/bench.sh physics player  only programs whose name contains a word
#
# The convention every benchmark program follows to appear in the table
# (Google Benchmark names; nothing here is edited to add a row):
#   "<row>/ours" + "<row>/bare"  one row: our figure, the bare library's on the same
#                                work, and the ratio ours / bare (median of the
#                                per-round ratios)
#   "<row>/figure"               one row with our figure only
#   figure                       time per item when the benchmark sets items
#                                (SetItemsProcessed), else the real time of one
#                                iteration; in the benchmark's time unit
#   counter "goal"               on "/ours": the largest ratio that holds; on
#                                "/figure": the largest figure (same unit)
#   label (SetLabel)             shown as the row's note
#   "[all cores]" in the row     run on every core; every other row runs pinned
#                                to one core (taskset -c)
# Benchmarks named otherwise still exist for their own use; they are not run here.
#
# Settings: VEX_BENCH_ROUNDS (10) rounds, alternated at random between the
# benchmarks of a program; VEX_BENCH_MIN_TIME (0.1) seconds per benchmark and
# round; VEX_BENCH_CORE (the last core) for the one-core runs; VEX_BUILD_DIR
# (build). The table goes to standard output (Markdown); the exit status is 1
# when a goal does not hold or a row is MISSING: a program that fails, writes
# no output or reports an error for a benchmark (say, no display) leaves its
# rows without figures, and that never reads as a pass.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${VEX_BUILD_DIR:-build}"
ROUNDS="${VEX_BENCH_ROUNDS:-10}"
MIN_TIME="${VEX_BENCH_MIN_TIME:-0.1}"
CORES="$(nproc)"
CORE="${VEX_BENCH_CORE:-$((CORES - 1))}"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT

programs=()
for p in "$BUILD_DIR"/bin/bench_*; do
  [ -x "$p" ] || continue
  if [ $# -gt 0 ]; then
    keep=0
    for w in "$@"; do case "$(basename "$p")" in *"$w"*) keep=1 ;; esac; done
    [ "$keep" = 1 ] || continue
  fi
  programs+=("$p")
done
if [ ${#programs[@]} -eq 0 ]; then
  echo "bench.sh: no benchmark programs in $BUILD_DIR/bin (build first: scripts/build.sh)" >&2
  exit 2
fi

# Programs that open a window get a virtual display when there is none.
wrap=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  wrap=(xvfb-run -a -s "-screen 0 1280x720x24")
fi

# The runs of a program, one filter per line as "<mode> <regex>": each pair
# row alone (its two halves alternate closely, so load on a shared machine
# hits both alike), then its figures together; mode "one" (pinned) or "all".
runs() {
  local listed
  listed="$("$1" --benchmark_list_tests=true 2>/dev/null)" || return 1
  python3 -c '
import re, sys
# Google Benchmark appends its run options to a name ("/iterations:90", "/real_time" ...):
# the row and side are read from the name without them.
plain = lambda n: re.sub(r"(/(iterations:\d+|repeats:\d+|threads:\d+|min_time:[0-9.]+|real_time|manual_time|process_time))+$", "", n)
names = [l.strip() for l in sys.stdin if re.search(r"/(ours|bare|figure)$", plain(l.strip()))]
# Brackets become "." (the benchmark library refuses an escaped bracket in its extended regex).
esc = lambda n: re.sub(r"[\[\]]", ".", re.sub(r"([.^$*+?(){}|\\])", r"\\\1", n))
groups = {}
for n in names:
    row, _, side = plain(n).rpartition("/")
    key = (("all" if "[all cores]" in row else "one"), row if side != "figure" else "")
    groups.setdefault(key, []).append(n)
# "<mode> TAB <regex> TAB <names, one per line as \\n>": the names are the rows expected back.
for (mode, _), members in groups.items():
    print(mode, "^(" + "|".join(esc(n) for n in members) + ")$", "\\n".join(members), sep="\t")
' <<<"$listed"
}

# Every row a program lists is expected in the table: a run that fails, writes
# nothing, or reports a benchmark's error leaves its rows "missing", and a
# missing row fails the run as loudly as a goal that does not hold.
i=0
for p in "${programs[@]}"; do
  name="$(basename "$p")"
  if ! filters="$(runs "$p")"; then
    echo "bench.sh: $name does not list its benchmarks" >&2
    echo "$name" >>"$OUT/unlisted"
    continue
  fi
  while IFS=$'\t' read -r mode filter expected; do
    [ -n "$filter" ] || continue
    i=$((i + 1))
    json="$OUT/$(printf %04d $i).$mode.json"
    printf '%b\n' "$expected" >"${json%.json}.expected"
    pin=()
    [ "$mode" = one ] && pin=(taskset -c "$CORE")
    echo "bench.sh: $name $filter ($([ "$mode" = one ] && echo "core $CORE of $CORES" || echo "all $CORES cores"))" >&2
    if ! "${pin[@]}" "${wrap[@]}" "$p" --benchmark_filter="$filter" --benchmark_format=json \
      --benchmark_repetitions="$ROUNDS" --benchmark_enable_random_interleaving=true \
      --benchmark_min_time="$MIN_TIME" >"$json" 2>"$OUT/$i.log"; then
      echo "bench.sh: $name failed; its log:" >&2
      tail -20 "$OUT/$i.log" >&2
      echo "$name exited with an error" >"${json%.json}.failed"
    elif [ ! -s "$json" ]; then
      echo "bench.sh: $name wrote no output; its log:" >&2
      tail -20 "$OUT/$i.log" >&2
      echo "$name wrote no output" >"${json%.json}.failed"
    fi
  done <<<"$filters"
done

python3 - "$OUT" "$CORE" "$CORES" "$ROUNDS" <<'EOF'
import glob, json, os, re, statistics, sys

out, core, cores, rounds = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
# A name without the run options Google Benchmark appends ("/iterations:90", "/real_time" ...).
def plain(n):
    return re.sub(r"(/(iterations:\d+|repeats:\d+|threads:\d+|min_time:[0-9.]+|real_time|manual_time|process_time))+$", "", n)
scale = {"ns": 1e9, "us": 1e6, "ms": 1e3, "s": 1.0}
rows = {}  # row -> {"ours"/"bare"/"figure": {"rounds": [...], "unit", "goal", "label"}}
missing = {}  # row -> why a half of it never came back
order = []

def note_row(row):
    if row not in rows:
        rows[row] = {}
        order.append(row)

for path in sorted(glob.glob(os.path.join(out, "*.expected"))):
    base = path[: -len(".expected")]
    mode = base.rsplit(".", 1)[-1]
    expected = [n for n in open(path).read().split("\n") if n]
    why = open(base + ".failed").read().strip() if os.path.exists(base + ".failed") else ""
    doc = {}
    if not why:
        try:
            doc = json.load(open(base + ".json"))
        except (OSError, ValueError) as e:
            why = f"unreadable output ({e})"
    got = set()
    errors = {}
    # In the order the program lists them; rounds in order, so ours and bare pair up.
    for b in sorted(doc.get("benchmarks", []),
                    key=lambda b: (b.get("family_index", 0), b.get("repetition_index", 0))):
        name = b.get("run_name", b.get("name", ""))
        if b.get("error_occurred"):
            errors[name] = b.get("error_message", "error")
            continue
        if b.get("run_type") != "iteration":
            continue
        got.add(name)
        row, _, side = plain(name).rpartition("/")
        unit = b.get("time_unit", "ns")
        if b.get("items_per_second"):
            value = scale[unit] / b["items_per_second"]
        else:
            value = b["real_time"]
        note_row(row)
        e = rows[row].setdefault(side, {"rounds": [], "unit": unit, "goal": None, "label": "", "mode": mode})
        e["rounds"].append(value)
        if "goal" in b:
            e["goal"] = b["goal"]
        if b.get("label"):
            e["label"] = b["label"]
    for name in expected:
        if name in got:
            continue
        row, _, side = plain(name).rpartition("/")
        note_row(row)
        reason = why or errors.get(name) or "no figures in the output"
        missing.setdefault(row, []).append(f"/{side}: {reason}")

def fmt(v, unit):
    digits = 0 if v >= 100 else 1 if v >= 10 else 2 if v >= 1 else 3
    return f"{v:.{digits}f} {unit.replace('us', 'µs')}"

print(f"Medians of {rounds} alternating rounds; one-core rows on core {core} of {cores} (taskset), "
      f"[all cores] rows on all {cores}.\n")
print("| work | ours | bare | ratio | goal | holds? | note |")
print("|---|---|---|---|---|---|---|")
failed = False
unlisted = os.path.join(out, "unlisted")
if os.path.exists(unlisted):
    for name in open(unlisted).read().split():
        failed = True
        print(f"| {name} | - | - | - | - | MISSING | the program does not list its benchmarks |")
for row in order:
    r = rows[row]
    if row in missing:
        failed = True
        print(f"| {row} | - | - | - | - | MISSING | {'; '.join(missing[row])} |")
        continue
    ours, bare, fig = r.get("ours"), r.get("bare"), r.get("figure")
    note = (ours or fig or bare or {}).get("label", "")
    if ours and bare:
        pairs = list(zip(ours["rounds"], bare["rounds"]))
        ratio = statistics.median(o / b for o, b in pairs if b > 0)
        goal = ours["goal"]
        holds = "-" if goal is None else ("yes" if ratio <= goal + 1e-9 else "NO")
        failed |= holds == "NO"
        print(f"| {row} | {fmt(statistics.median(ours['rounds']), ours['unit'])} | "
              f"{fmt(statistics.median(bare['rounds']), bare['unit'])} | {ratio:.3f}× | "
              f"{'-' if goal is None else f'≤ {goal:g}×'} | {holds} | {note} |")
    elif fig:
        value = statistics.median(fig["rounds"])
        goal = fig["goal"]
        holds = "-" if goal is None else ("yes" if value <= goal else "NO")
        failed |= holds == "NO"
        print(f"| {row} | {fmt(value, fig['unit'])} | - | - | "
              f"{'-' if goal is None else '≤ ' + fmt(goal, fig['unit'])} | {holds} | {note} |")
    else:
        # A lone /ours or /bare is a naming slip: shown, and failed, so it is fixed.
        failed = True
        side = "ours" if ours else "bare"
        print(f"| {row} | {fmt(statistics.median((ours or bare)['rounds']), (ours or bare)['unit'])} | - | - | - | NO "
              f"| only /{side} found (a figure alone is named /figure) |")
if not order and not os.path.exists(unlisted):
    failed = True
    print("| (nothing) | - | - | - | - | MISSING | no program listed a table row |")
if failed:
    print("\nbench.sh: a goal does not hold or a row is missing (see the table)", file=sys.stderr)
sys.exit(1 if failed else 0)
EOF
