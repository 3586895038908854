#!/usr/bin/env bash
# Whether a change to the frame is exact and pays: the frames of two builds at 1, 4, 8 and 15 s
# compared byte for byte (cmp), then gobo-capture --frames N of each build in alternating rounds,
# the order swapped every round. Prints each build's median steady frame (the median of its
# rounds' medians), the range, after / before, and the median of the rounds' own after / before
# (each round's two runs are neighbours in time, so a slow spell of the machine falls on both),
# and the main thread's CPU per frame, which the rasterizer threads' load disturbs less.
#   bench/frame/compare_builds.sh BEFORE_BUILD AFTER_BUILD [FRAMES] [ROUNDS]   default 300, 10
# Starts Xvfb when there is no display.
set -euo pipefail
before=$(cd "${1:?build dir before}" && pwd)
after=$(cd "${2:?build dir after}" && pwd)
frames=${3:-300}
rounds=${4:-10}
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

different=0
(cd "$before/bin" && ./gobo-capture --times 1,4,8,15 --out "$work/before" >/dev/null)
(cd "$after/bin" && ./gobo-capture --times 1,4,8,15 --out "$work/after" >/dev/null)
for t in 1 4 8 15; do
  if cmp -s "$work/before-$t.png" "$work/after-$t.png"; then
    echo "frame at $t s: identical"
  else
    echo "frame at $t s: DIFFERENT"
    different=1
  fi
done

for ((r = 0; r < rounds; ++r)); do
  order=(before after)
  ((r % 2)) && order=(after before)
  for which in "${order[@]}"; do
    dir=$before
    [[ $which == after ]] && dir=$after
    (cd "$dir/bin" && ./gobo-capture --frames "$frames") |
      awk -v w="$which" '/^frame ms median/ {ms = $4} /main thread/ {cpu = $NF}
        END {print w, ms, cpu}' >>"$work/runs"
  done
done

python3 - "$work/runs" "$frames" "$rounds" <<'PY'
import statistics, sys
runs, cpu = {}, {}
for line in open(sys.argv[1]):
    which, ms, main_cpu = line.split()
    runs.setdefault(which, []).append(float(ms))
    cpu.setdefault(which, []).append(float(main_cpu))
print(f"steady frame, {sys.argv[2]} frames a run, {sys.argv[3]} rounds alternating")
for which in ("before", "after"):
    v = runs[which]
    print(f"  {which:<7} median {statistics.median(v):7.3f} ms   range {min(v):7.3f} - {max(v):7.3f}"
          f"   rounds: {' '.join(f'{x:.2f}' for x in v)}")
    print(f"          main thread CPU per frame, median {statistics.median(cpu[which]):.3f} ms")
print(f"  after / before {statistics.median(runs['after']) / statistics.median(runs['before']):.3f}")
pairs = [a / b for a, b in zip(runs["after"], runs["before"])]
faster = sum(p < 1 for p in pairs)
print(f"  median of the rounds' after / before {statistics.median(pairs):.3f}"
      f" (after faster in {faster} of {len(pairs)} rounds)")
PY
exit $different
