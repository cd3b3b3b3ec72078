#!/usr/bin/env bash
# Our C++98 test program (program/) built untouched with g++ (or clang++) and through
# spanrun at LEVEL: both runs print the same, and spreport shows the
# coverage the program's runs must give (the lines marked "cov:NAME" in
# program/main.cpp).
#
#   cxx_program.sh LEVEL        (cdc or mcc; CW_HOME: the installation tree)
set -uo pipefail
level=${1:?usage: cxx_program.sh LEVEL [COMPILER]}
cxx=${2:-g++}
name="cxx_program $level $cxx"
source "$(dirname "$0")/common.sh"
command -v "$cxx" >/dev/null || { echo "SKIP [$name]: no $cxx"; exit 77; }
flags=(-std=c++98 -O2 -Wall)
# The multiple-condition build also records the static metrics.
metrics=()
[[ $level == mcc ]] && metrics=(-met)
sources=(geometry.cpp main.cpp)
cp -r "$cxx_dir/program" "$work/plain" && cp -r "$cxx_dir/program" "$work/cov" || exit 1

cd "$work/plain" || exit 1
step "untouched build: $cxx ${flags[*]}" "$cxx" "${flags[@]}" -o shapes "${sources[@]}" || finish
./shapes >"$work/plain.out" 2>&1 || fail "untouched run exited with $?"

cd "$work/cov" || exit 1
for f in "${sources[@]}"; do
  step "instrumented compile: spanrun -$level $cxx -c $f" "$spanrun" -q "-$level" "${metrics[@]}" "$cxx" "${flags[@]}" -c "$f" || finish
done
step "instrumented link" "$spanrun" -q "-$level" "${metrics[@]}" "$cxx" -o shapes "${sources[@]/.cpp/.o}" || finish
# Builds fail on unexpected output: the link with the offset module says
# nothing, as the untouched one does.
[[ -s $work/step.out ]] && { fail "the instrumented link printed:"; cat "$work/step.out"; }
./shapes >"$work/cov.out" 2>&1 || fail "instrumented run exited with $?"
diff -u "$work/plain.out" "$work/cov.out" >"$work/diff.txt" && echo "ok   [$name]: same output" ||
  { fail "the instrumented program prints something else"; head -n 20 "$work/diff.txt"; }
[[ -s shapes.cvr ]] || { fail "no results file shapes.cvr"; finish; }

# report ARGS...: spreport's report of main.cpp in $work/main.txt, with runs
# of spaces squeezed to one.
report() {
  "$spreport" "$@" -nw 60 shapes.cvr >"$work/report.txt" 2>&1 || { fail "spreport $*"; cat "$work/report.txt"; }
  awk '/^   [^ ]/ {inside = ($1 == "main.cpp")} inside' "$work/report.txt" | sed -E 's/ +/ /g; s/ $//' >"$work/main.txt"
}
line_of() { grep -n "cov:$1\$" main.cpp | cut -d: -f1; }
# expect WHAT LINE...: every line is in the report.
expect() {
  local what=$1 line
  shift
  for line in "$@"; do
    grep -qxF -- "$line" "$work/main.txt" || { fail "$what: no line '$line'"; head -n 60 "$work/main.txt"; return; }
  done
  echo "ok   [$name]: $what"
}
# expect_table WHAT LINE...: the lines are the tables of the decisions
# they name ("Branch N:"), each with its rows sorted (their order is the
# instrumenter's).
expect_table() {
  local what=$1 expected actual n
  shift
  expected=$(printf '%s\n' "$@")
  actual=$(for n in $(printf '%s\n' "$@" | sed -n 's/^ Branch \([0-9]*\):.*/\1/p'); do
    awk -v head=" Branch $n:" 'index($0, head) == 1 {on = 1; print; next}
      on && !/^ (Cond1 [C|]|True |-+ |[TFX] |(Branch|Cond[0-9]+) [H-] )/ {on = 0} on' "$work/main.txt" >"$work/table.txt"
    head -n 3 "$work/table.txt"
    tail -n +4 "$work/table.txt" | sort
  done)
  [[ "$actual" == "$expected" ]] && echo "ok   [$name]: $what" || { fail "$what"; diff <(echo "$expected") <(echo "$actual"); }
}
while_both=$(line_of while-both)
always_true=$(line_of always-true)

# Function coverage: never_called is never entered, describe_code is.
report -fc -func
expect "function coverage" " never_called( int code ) -" " describe_code( int code ) H"

# Branches, cases and handlers: the while both ways ("stop", the end of the
# words); the || decision only ever true; case 7 never taken; the
# out_of_range handler and the rethrowing catch(...) run, bad_alloc's never.
report -dc -line
expect "branch coverage" " Branch $while_both: T F" " Branch $always_true: T -" \
  " Case $(line_of case-zero): H" " Case $(line_of case-seven): -" \
  " Catch $(line_of catch-all): H" " Catch $(line_of catch-range): H" " Catch $(line_of catch-never): -"

# count > 0 || verbose: count > 0 is always true, so verbose is never looked
# at: 2 of the 6 outcomes; the while's 6 outcomes all seen.
report -cdc -line
expect_table "condition/decision tables" \
  " Branch $while_both: 100.00" " True False" " -------- ----- -----" " Branch H H" " Cond1 H H" " Cond2 H H" \
  " Branch $always_true: 33.33" " True False" " -------- ----- -----" " Branch H -" " Cond1 H -" " Cond2 - -"

# The truth tables: the while's three rows all hit; of the ||, only T X.
if [[ $level == mcc ]]; then
  report -mcc -line
  expect_table "multiple-condition tables" \
    " Branch $while_both: 100.00" " Cond1 Cond2 | Hit" " ------ ------ | ---" " F X | H" " T F | H" " T T | H" \
    " Branch $always_true: 33.33" " Cond1 Cond2 | Hit" " ------ ------ | ---" " F F | -" " F T | -" " T X | H"

  # v(G) and ev(G): describe_code's switch and three cases give 5 and 5;
  # parse_number's for (one condition) and its if over a || give 3 and 4.
  report -dc -func -cyclo -ecyclo
  expect "cyclomatic complexity" " describe_code( int code ) 75.00 5 5" " parse_number( std :: string & word ) 100.00 3 4"

  # The object view: classes by their qualified names, methods under them;
  # none of the library's own classes but a base named by ours.
  before=$failures
  "$spreport" -objview -func -nw 60 shapes.cvr 2>&1 | sed -E 's/ +/ /g; s/ $//' >"$work/objects.txt"
  for line in " geo::ParseError 100.00" " ParseError::ParseError( std :: string & word ) 100.00" " std::runtime_error 0.00"; do
    grep -qxF -- "$line" "$work/objects.txt" || fail "object view: no line '$line'"
  done
  grep -q "__gnu_cxx\|std::vector\|don't match" "$work/objects.txt" && fail "object view shows the library's classes or mismatches"
  (( failures == before )) && echo "ok   [$name]: object view"
fi
finish
