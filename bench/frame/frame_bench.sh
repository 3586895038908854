#!/usr/bin/env bash
# The steady frame against its limits, in one run. Rounds alternate, in a rotating order, between:
#   gobo        gobo-capture --frames N: the steady scene's frames, each finished before its swap
#   replay      the same run traced with apitrace and replayed with glretrace --benchmark: the
#               driver's own time for gobo's GL calls (the trace's last N frames, the steady ones)
#   clear       gobo-startup-peer --frames N: the same window cleared and swapped, the least any
#               program could take for a frame
#   threads=T   gobo on T of llvmpipe's rasterizer threads (LP_NUM_THREADS), T = 1, 2, 4, 8;
#               gobo itself runs on the driver's default, one per processor
# Each run gives its median frame time; the table shows the median of the rounds' medians and
# their range, then gobo / replay and, per thread count, the frame against one thread's frame
# divided by the threads (1.00 would be perfect scaling).
#   bench/frame/frame_bench.sh BUILD_DIR [FRAMES] [ROUNDS]     default 300 frames, 5 rounds
# Installs apitrace (scripts/setup-deps --bench) and starts Xvfb when there is no display.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/setup-deps" --bench
build=$(cd "${1:?build dir}" && pwd)
for program in gobo-capture gobo-startup-peer; do
  if [[ ! -x $build/bin/$program ]]; then
    echo "frame_bench: no $build/bin/$program; build it first (cmake --build $build)" >&2
    exit 1
  fi
done
frames=${2:-300}
rounds=${3:-5}
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$build/bin"

apitrace trace --api gl --output "$work/frames.trace" ./gobo-capture --frames "$frames" \
  >/dev/null 2>"$work/trace.log"

median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
median_of_run() { awk '/^frame ms median/ {print $4}'; }
# The replay's frame times are the gaps between its rendering_finished stamps (nanoseconds).
replay_median() {
  awk -v n="$frames" '/^rendering_finished/ {t[++k] = $2}
    END {for (i = k - n + 1; i <= k; ++i) print (t[i] - t[i-1]) / 1e6}' | median
}
run() {  # run <contender>: its median frame ms
  case $1 in
  gobo) ./gobo-capture --frames "$frames" | median_of_run ;;
  replay) glretrace --benchmark --pframe-times "$work/frames.trace" 2>/dev/null | replay_median ;;
  clear) ./gobo-startup-peer --frames "$frames" | median_of_run ;;
  threads=*) LP_NUM_THREADS=${1#threads=} ./gobo-capture --frames "$frames" | median_of_run ;;
  esac
}

contenders=(gobo replay clear threads=1 threads=2 threads=4 threads=8)
: >"$work/results"
for ((r = 0; r < rounds; ++r)); do
  for ((k = 0; k < ${#contenders[@]}; ++k)); do
    c=${contenders[(k + r) % ${#contenders[@]}]}
    echo "$c $(run "$c")" >>"$work/results"
  done
done

python3 - "$work/results" "$frames" "$rounds" "$(nproc)" <<'PY'
import statistics, sys
path, frames, rounds, cpus = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
runs = {}
for line in open(path):
    name, ms = line.split()
    runs.setdefault(name, []).append(float(ms))
med = {name: statistics.median(v) for name, v in runs.items()}
print(f"steady frames: {frames} per run, {rounds} rounds alternating; median frame ms of each run")
print(f"{'contender':<28} {'median ms':>10} {'range of rounds':>19}")
label = {"gobo": f"gobo ({cpus} threads, default)", "replay": "glretrace replay",
         "clear": "cleared window"}
for name in ["gobo", "replay", "clear", "threads=1", "threads=2", "threads=4", "threads=8"]:
    v = runs[name]
    print(f"{label.get(name, 'gobo, ' + name):<28} {med[name]:10.2f} {min(v):9.2f} - {max(v):7.2f}")
print()
print(f"gobo / replay               {med['gobo'] / med['replay']:.3f}")
print(f"gobo - cleared window       {med['gobo'] - med['clear']:.2f} ms")
print()
one = med["threads=1"]
print(f"{'threads':<8} {'frame ms':>9} {'1 thread / T':>13} {'frame / that':>13}")
for t, name in [(1, "threads=1"), (2, "threads=2"), (4, "threads=4"), (8, "threads=8"),
                (cpus, "gobo")]:
    print(f"{t:<8} {med[name]:9.2f} {one / t:13.2f} {med[name] / (one / t):13.2f}")
PY
