#!/usr/bin/env bash
# spreport's exports on real results: lua 5.4 built through `spanrun -mcc
# gcc` (every module instrumented) and by clang with llvm's source-based
# coverage, the same lua scripts run on both (tests/e2e/oracle/lua_builds.sh);
# then the HTML report of all modules at -mcc against `llvm-cov show
# -format=html` of the clang build, and the lcov export against `llvm-cov
# export -format=lcov`, side by side. Goal: spreport no slower (ratio at most 1).
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lua_results.sh"

source "$here/timing.sh"

# The sources are found from the master map's directory.
spreport -mcc -htmldir "$work/html" "$results" >/dev/null 2>&1 || { echo "spreport -htmldir fails on $results"; exit 1; }
spreport -mcc -lcov "$work/lua.info" "$results" >/dev/null 2>&1 || { echo "spreport -lcov fails on $results"; exit 1; }
pages=$(find "$work/html" -name '*.html' | wc -l)
# On real code too, the pages mark as missed what spreport -line -uncov lists.
spreport -mcc -line -uncov -nw 60 "$results" >"$work/uncovered.txt" 2>/dev/null
if python3 "$here/../tests/e2e/exports/check_html.py" "$work/html" "$work/uncovered.txt" >"$work/check.txt"; then
  agree="the pages mark the lines and rows spreport -line -uncov lists"
else
  agree="the pages and spreport -line -uncov DIFFER: $(head -n 3 "$work/check.txt")"
fi
html_s=$(best_time spreport -mcc -htmldir "$work/html" "$results")
llvm_html_s=$(best_time llvm-cov show -format=html -output-dir="$work/llvm-html" -instr-profile "$profile" "$program")
lcov_s=$(best_time spreport -mcc -lcov "$work/lua.info" "$results")
llvm_lcov_s=$(best_time sh -c "llvm-cov export -format=lcov -instr-profile '$profile' '$program' >'$work/llvm.info'")
echo "lua5.4 results, all modules at -mcc ($pages pages, $(du -sk "$work/html" | cut -f1) KiB of HTML; lcov $(stat -c %s "$work/lua.info") bytes):"
echo "  $agree"
echo "  spreport -htmldir ${html_s}s, llvm-cov show -format=html ${llvm_html_s}s"
echo "  spreport -lcov ${lcov_s}s, llvm-cov export -format=lcov ${llvm_lcov_s}s"
awk -v h="$html_s" -v lh="$llvm_html_s" -v l="$lcov_s" -v ll="$llvm_lcov_s" 'BEGIN{
  printf "  ratio spreport -htmldir/llvm-cov show -format=html = %.2f (goal <= 1)\n", (lh > 0 ? h / lh : 0)
  printf "  ratio spreport -lcov/llvm-cov export -format=lcov = %.2f (goal <= 1)\n", (ll > 0 ? l / ll : 0)
}'
