#!/usr/bin/env bash
# spreport on real results: lua 5.4 built through `spanrun -mcc gcc` (every
# module instrumented) and by clang with llvm's source-based coverage, the
# same lua scripts run on both; then `spreport -line` and `spreport -func`
# on the instrumented lua's results against `llvm-cov report` on the clang
# build's profile of the same run, side by side. Goal: spreport faster than
# llvm-cov (ratio below 1).
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lua_results.sh"

source "$here/timing.sh"

spreport -line "$results" >/dev/null 2>&1 || { echo "spreport -line fails on $results"; exit 1; }
llvm-cov report -instr-profile "$profile" "$program" >"$work/llvm-report.txt" || exit 1
# The master map lists its modules before the first separator.
modules=$(awk 'NR == 1 {next} /^@@@/ {exit} {n++} END {print n + 0}' "$work/spanrun/src/lua.mmp")
line_s=$(best_time spreport -line "$results")
func_s=$(best_time spreport -func "$results")
llvm_s=$(best_time llvm-cov report -instr-profile "$profile" "$program")
echo "lua5.4 results ($modules modules, $(stat -c %s "$results") bytes of results; llvm's profile $(stat -c %s "$profile") bytes):"
echo "  spreport -line ${line_s}s, spreport -func ${func_s}s, llvm-cov report ${llvm_s}s"
awk -v l="$line_s" -v f="$func_s" -v c="$llvm_s" 'BEGIN{
  printf "  ratio spreport -line/llvm-cov report = %.2f (goal < 1)\n", (c > 0 ? l / c : 0)
  printf "  ratio spreport -func/llvm-cov report = %.2f (goal < 1)\n", (c > 0 ? f / c : 0)
}'
