#!/usr/bin/env bash
# Start-up, alternating: gobo-capture --startup (main to the first frame swapped, by phase) and
# gobo-startup-peer (the same window and context, one clear, one swap), ROUNDS of each, and with
# a second build given, that build's gobo-capture --startup too (before and after a change).
# Prints the median and range of every phase and, with a second build, the median of the rounds'
# differences between the two builds.
#   bench/startup/startup_bench.sh BUILD_DIR [ROUNDS] [OTHER_BUILD_DIR]    default 15 rounds
# Starts Xvfb when there is no display, so that the window is a real one.
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
rounds=${2:-15}
other=${3:+$(cd "$3" && pwd)}
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "label  value ms" lines of a run, each prefixed with the contender's name.
phases() { sed -n 's/^ *\(.*[^ ]\) \+\([0-9.]\+\) ms.*$/\1\t\2/p' | sed "s/^/$1\t/"; }
for ((r = 0; r < rounds; ++r)); do
  (cd "$build/bin" && ./gobo-capture --startup | phases gobo) >>"$work/runs"
  (cd "$build/bin" && ./gobo-startup-peer | phases peer) >>"$work/runs"
  if [[ -n $other ]]; then
    (cd "$other/bin" && ./gobo-capture --startup | phases other) >>"$work/runs"
  fi
done

python3 - "$work/runs" "$rounds" "$build" "$other" <<'PY'
import statistics, sys
path, rounds, build, other = sys.argv[1:5]
runs, order = {}, []
for line in open(path):
    who, label, ms = line.rstrip("\n").split("\t")
    key = (who, label)
    if key not in runs:
        runs[key] = []
        order.append(key)
    runs[key].append(float(ms))
names = {"gobo": f"gobo-capture --startup ({build})", "peer": "gobo-startup-peer",
         "other": f"gobo-capture --startup ({other})"}
print(f"start-up: {rounds} rounds alternating; median ms and range")
shown = None
for who, label in order:
    if who != shown:
        print(f"\n{names[who]}")
        shown = who
    v = runs[(who, label)]
    print(f"  {label:<44} {statistics.median(v):8.2f}   {min(v):7.2f} - {max(v):7.2f}")
# Each round's runs are neighbours in time: their differences see the same spell of the machine.
pairs = [label for who, label in order if who == "other" and ("gobo", label) in runs
         and len(runs[("gobo", label)]) == len(runs[("other", label)])]
if pairs:
    print(f"\nthis build less the other, median of the rounds' differences")
    for label in pairs:
        d = [a - b for a, b in zip(runs[("gobo", label)], runs[("other", label)])]
        print(f"  {label:<44} {statistics.median(d):8.2f}")
main = "main to first frame swapped"
if ("gobo", main) in runs and ("peer", main) in runs:
    gobo = statistics.median(runs[("gobo", main)])
    peer = statistics.median(runs[("peer", main)])
    print(f"\ngobo - peer, main to first frame swapped   {gobo - peer:8.2f}")
PY
