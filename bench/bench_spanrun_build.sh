#!/usr/bin/env bash
# The whole build of lua 5.4 (every source compiled, the library archived,
# the interpreter linked: the realcode recipe, one compile at a time)
# through `spanrun -cdc gcc`, against the plain gcc build and a gcc
# --coverage build of the same tree, side by side. Goal: spanrun's build
# takes at most 1.6 times the plain build's.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/e2e/realcode/projects.sh"
home="$(cd "$build" && pwd)/home"
[[ -x "$home/bin/spanrun" && -x "$home/lib/instcc" ]] || { echo "spanrun or instcc not built: skipped"; exit 0; }
tree=$(fetch_project lua5.4) || { echo "cannot fetch lua5.4: skipped"; exit 0; }
export CW_HOME=$home

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Wall-clock time of a fresh build with compiler command $1.
time_build() {
  local cc=$1 t0 t1
  rm -rf "$work/tree"
  cp -a "$tree" "$work/tree"
  t0=$EPOCHREALTIME
  build_project lua5.4 "$work/tree" "$cc" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; return 1; }
  t1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" 'BEGIN{printf "%.3f", b - a}'
}
min() { awk -v a="$1" -v b="$2" 'BEGIN{print (a == "" || b < a) ? b : a}'; }

# Best of three rounds; each round builds all three, so that a change in
# the machine's load falls on all of them alike.
plain_s="" coverage_s="" spanrun_s=""
for _ in 1 2 3; do
  plain_s=$(min "$plain_s" "$(time_build gcc)")
  coverage_s=$(min "$coverage_s" "$(time_build "gcc --coverage")")
  spanrun_s=$(min "$spanrun_s" "$(time_build "$home/bin/spanrun -q -cdc gcc")")
done
[[ -s "$work/tree/src/lua.mmp" ]] || { echo "the spanrun build wrote no master map"; exit 1; }
echo "lua5.4 build: plain ${plain_s}s, gcc --coverage ${coverage_s}s, spanrun -cdc ${spanrun_s}s"
awk -v s="$spanrun_s" -v p="$plain_s" -v c="$coverage_s" 'BEGIN{
  printf "  ratio spanrun/plain = %.2f (goal <= 1.60)\n", (p > 0 ? s / p : 0)
  printf "  ratio spanrun/--coverage = %.2f\n", (c > 0 ? s / c : 0)
  printf "  ratio --coverage/plain = %.2f\n", (p > 0 ? c / p : 0)
}'
