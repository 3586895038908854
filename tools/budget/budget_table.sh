#!/usr/bin/env bash
# What each of the hostile files costs, in the scene and through load_image alone:
#   tools/budget/budget_table.sh BUILD [FILES]
# BUILD is a build tree (build, build-asan); FILES a folder for gobo-hostile-files (default
# BUILD/hostile, written when it is not there). For each file, `/usr/bin/time -v` of
# `gobo-capture --times 0.5` run beside a copy of the build's Textures with the file in place of
# one texture, and of `gobo-load-image FILE`; prints the wall time, the peak resident memory,
# the exit status and what was said on stderr (or stdout, for the load alone). The unreadable
# Spotlight.png (mode 000) is tried as the user nobody, to whom mode 000 means something, beside
# the real textures as nobody (who has no shader cache of the driver's, so the driver compiles
# afresh). A build without the tools (one from before them) gets the scene's rows alone.
set -uo pipefail
build=$(cd "${1:?usage: budget_table.sh BUILD [FILES]}" && pwd)
files=${2:-$build/hostile}
[[ -d $files ]] || "$build/bin/gobo-hostile-files" "$files" || exit 1
files=$(cd "$files" && pwd)
work=$(mktemp -d /tmp/gobo-budget-XXXXXX)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
# Sanitizers report the driver's own leaks at exit; memory and time are what is measured here.
export ASAN_OPTIONS=detect_leaks=0

measure() {  # measure <label> <stderr file> <command...>: one line of figures
  local label=$1 err=$2 log=$work/time.log status
  shift 2
  /usr/bin/time -v -o "$log" "$@" >"$err.out" 2>"$err"
  status=$?
  local wall rss
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$log")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$log")
  printf '%-28s %9s s %8.0f MB  status %s\n' "$label" "$wall" "$((rss / 1000))" "$status"
  cat "$err.out" "$err" | grep -v -e "^$" -e "\.png$" | sed "s/^/      /" | cut -c1-400
}

in_scene() {  # in_scene <label> <texture name> <file> [as user]
  local label=$1 name=$2 file=$3 user=${4:-} tree=$work/tree
  rm -rf "$tree" && mkdir -p "$tree/bin" && cp -r "$build/Textures" "$tree/Textures"
  rm -f "$tree/Textures/$name"
  if [[ $file == unreadable ]]; then
    cp "$build/Textures/$name" "$tree/Textures/$name" && chmod 000 "$tree/Textures/$name"
  else
    cp -P "$file" "$tree/Textures/$name"
  fi
  chmod -R a+rwX "$tree" 2>/dev/null; [[ $file == unreadable ]] && chmod 000 "$tree/Textures/$name"
  local run=("$build/bin/gobo-capture" --times 0.5 --out "$tree/f")
  [[ -n $user ]] && run=(setpriv --reuid="$user" --regid=nogroup --clear-groups "${run[@]}")
  (cd "$tree/bin" && measure "$label as $name" "$work/err" "${run[@]}")
}

echo "== in the scene: gobo-capture --times 0.5 ($build)"
in_scene "the real textures" metalvent2.jpg "$build/Textures/metalvent2.jpg"
in_scene "PNG, 200 zTXt bombs" Spotlight.png "$files/ztxt-bombs.png"
in_scene "progressive grey, 100 scans" metalvent2.jpg "$files/progressive-100.jpg"
in_scene "baseline grey 16384^2" metalvent2.jpg "$files/baseline-grey-16384.jpg"
in_scene "DDS 8000^2 DXT5, 128 B" Wood.dds "$files/short-8000-dxt5.dds"
in_scene "DDS 16384^2 DXT1 chain" Wood.dds "$files/short-16384-dxt1.dds"
in_scene "JPEG of two components" metalvent2.jpg "$files/two-components.jpg"
in_scene "sparse 20 GiB .jpg" metalvent2.jpg "$files/sparse-20g.jpg"
in_scene "link to /proc/self/pagemap" metalvent2.jpg "$files/pagemap.jpg"
in_scene "the real textures, as nobody" metalvent2.jpg "$build/Textures/metalvent2.jpg" nobody
in_scene "unreadable, as nobody" Spotlight.png unreadable nobody
[[ -x $build/bin/gobo-load-image ]] || exit 0
echo "== alone: gobo-load-image FILE"
for f in comment-20m.gif ztxt-bombs.png progressive-100.jpg baseline-grey-16384.jpg \
         short-8000-dxt5.dds short-16384-dxt1.dds two-components.jpg sparse-20g.jpg pagemap.jpg; do
  measure "$f" "$work/err" "$build/bin/gobo-load-image" "$files/$f"
done
