#!/usr/bin/env bash
# An independent oracle on real code. lua 5.4 is built once through
# `spanrun -cdc gcc` and once by clang with llvm's source-based coverage,
# the same lua scripts run on both, and the two views of the run are
# compared (tests/e2e/oracle/compare.py):
#   - which functions were entered: spreport -fc -func against the counts
#     of `llvm-cov export`;
#   - for every decision, its conditions (the leaves of its &&, ||, ! tree)
#     and whether each one's true and false outcomes were seen: the Cond
#     rows of spreport -cdc -line against llvm's branch counts;
#   - whether each case label was taken: the Case rows against llvm's.
# Decisions and conditions are matched by file, line and order on the line;
# clang's own parser (tests/e2e/oracle/clang_conditions.cpp) says where they
# are and which llvm branch belongs to which condition. Every difference
# must fall under a rule of compare.py; none may be left unexplained.
#
# Needs CW_HOME (the installation tree); exits 77 when clang, llvm or
# clang's development files are missing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/oracle/lua_builds.sh"

missing=$(clang_side_missing)
if [[ -n "$missing" ]]; then
  echo "skipped: missing $missing"
  exit 77
fi
: "${CW_HOME:?CW_HOME must name the installation tree}"
export PATH="$CW_HOME/bin:$PATH"
unset CW_RESDIR CW_VERBOSE LLVM_PROFILE_FILE

work=$(mktemp -d "${TMPDIR:-/tmp}/oracle-lua.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

tool=$(clang_conditions_tool) || fail "clang_conditions does not build"
build_lua_pair "$work" -cdc || fail "lua does not build"
run_lua_pair "$work" || fail "lua's scripts do not run alike on both builds"

width=300  # wider than every lua function's name, so that none is cut
spreport -fc -func -nw $width "$work/results/lua.cvr" >"$work/functions.txt" 2>"$work/spreport.err" ||
  fail "spreport -fc -func: $(head -n 3 "$work/spreport.err")"
spreport -cdc -line -nw $width "$work/results/lua.cvr" >"$work/lines.txt" 2>>"$work/spreport.err" ||
  fail "spreport -cdc -line: $(head -n 3 "$work/spreport.err")"
llvm-cov export -skip-expansions -instr-profile "$work/lua.profdata" "$work/clang/src/lua" \
  >"$work/export.json" || fail "llvm-cov export"
lua_conditions "$work" "$tool" >"$work/conditions.txt" 2>"$work/conditions.err" ||
  fail "clang_conditions: $(head -n 5 "$work/conditions.err")"

compare() {  # compare FUNCTIONS LINES
  python3 "$here/oracle/compare.py" --export "$work/export.json" --conditions "$work/conditions.txt" \
    --functions "$1" --lines "$2" --width $width --root "$work/clang/src"
}
compare "$work/functions.txt" "$work/lines.txt" || fail "spreport and llvm-cov differ"

# The comparison must see faults: the first entered function shown as not
# entered, and every condition's true outcome taken away.
sed '0,/^ \{6\}[^ ].*  H$/s/  H$/  -/' "$work/functions.txt" >"$work/functions.bad"
sed 's/^\( *Cond[0-9]* *\)H /\1- /' "$work/lines.txt" >"$work/lines.bad"
compare "$work/functions.bad" "$work/lines.bad" >"$work/bad.txt"
status=$?
(( status == 1 )) && grep -q "^  function .*: spreport not entered" "$work/bad.txt" &&
  grep -q "condition [0-9]*: spreport T - " "$work/bad.txt" ||
  fail "faults put into spreport's reports were not found: $(head -n 20 "$work/bad.txt")"
echo "oracle: the faults put into spreport's reports were found: $(grep '^oracle: [0-9]* unexplained' "$work/bad.txt")"
