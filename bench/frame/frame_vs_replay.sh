#!/usr/bin/env bash
# The frame benchmark: gobo-capture --frames N on the real clock against the same frames traced
# with apitrace and replayed with glretrace --benchmark, which is the driver's own time for our GL
# calls. Rounds alternate between the two; medians and their ratio are printed.
#   bench/frame/frame_vs_replay.sh BUILD_DIR [FRAMES] [ROUNDS]
# Installs apitrace (scripts/setup-deps --bench) and starts Xvfb when there is no display.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/setup-deps" --bench
build=$(cd "${1:?build dir}" && pwd)
if [[ ! -x $build/bin/gobo-capture ]]; then
  echo "frame_vs_replay: no $build/bin/gobo-capture; build it first (cmake --build $build)" >&2
  exit 1
fi
frames=${2:-600}
rounds=${3:-5}
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$build/bin"

apitrace trace --api gl --output "$work/frames.trace" ./gobo-capture --frames "$frames" >/dev/null

median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
: >"$work/ours"; : >"$work/cpu"; : >"$work/replay"
for ((i = 0; i < rounds; ++i)); do
  out=$(./gobo-capture --frames "$frames")
  echo "$out" | awk '/^frames per second/ {print $4}' >>"$work/ours"
  echo "$out" | awk '/main thread/ {print $NF}' >>"$work/cpu"
  glretrace --benchmark "$work/frames.trace" 2>&1 |
    awk '/average of/ {for (k = 1; k <= NF; ++k) if ($k == "of") print $(k+1)}' >>"$work/replay"
done
ours=$(median <"$work/ours")
cpu=$(median <"$work/cpu")
replay=$(median <"$work/replay")
echo "frames per round      $frames ($rounds rounds)"
echo "gobo-capture fps      $ours   (rounds: $(tr '\n' ' ' <"$work/ours"))"
echo "CPU ms/frame (main)   $cpu"
echo "glretrace fps         $replay   (rounds: $(tr '\n' ' ' <"$work/replay"))"
awk -v a="$ours" -v b="$replay" 'BEGIN {printf "ratio ours/replay    %.3f\n", a / b}'
