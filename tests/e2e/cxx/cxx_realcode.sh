#!/usr/bin/env bash
# A C++ project from Debian's sources (tinyxml, tinyxml2: C++98) built once
# with g++ and once through spanrun at LEVEL, library and own test program
# xmltest alike; both test programs run in their own trees and print the
# same (timings masked), and the instrumented one writes a results file
# that spreport reads, with a row for every module.
#
#   cxx_realcode.sh PROJECT LEVEL        (CW_HOME: the installation tree)
set -uo pipefail
project=${1:?usage: cxx_realcode.sh PROJECT LEVEL}
level=${2:?usage: cxx_realcode.sh PROJECT LEVEL}
name="cxx_realcode $project $level"
source "$(dirname "$0")/common.sh"
source "$cxx_dir/../realcode/projects.sh"
unset CW_OPTIONS

copy_project "$project" "$work/plain" && copy_project "$project" "$work/cov" ||
  { echo "SKIP [$name]: cannot fetch the Debian source of $project"; exit 77; }

step "untouched build with g++ $(cxx_project_flags "$project")" build_cxx_project "$project" "$work/plain" g++ || finish
test_cxx_project "$project" "$work/plain" >"$work/plain.out"
grep -q '^Pass [0-9]*, Fail 0$' "$work/plain.out" || fail "the untouched xmltest fails: $(grep '^Pass' "$work/plain.out")"

step "instrumented build: spanrun -$level g++" build_cxx_project "$project" "$work/cov" "$spanrun -q -$level g++" || finish
test_cxx_project "$project" "$work/cov" >"$work/cov.out"
diff -u "$work/plain.out" "$work/cov.out" >"$work/diff.txt" && echo "ok   [$name]: same test output" ||
  { fail "the instrumented xmltest prints something else"; head -n 20 "$work/diff.txt"; }

cd "$work/cov" || exit 1
[[ -s xmltest.cvr ]] || { fail "no results file xmltest.cvr"; finish; }
step "spreport -$level -func xmltest.cvr" "$spreport" "-$level" -func xmltest.cvr || finish
cp "$work/step.out" "$work/report.txt"
for source in $(cxx_project_sources "$project") xmltest.cpp; do
  # With TIXML_USE_STL tinyxml's tinystr.cpp is empty: the link leaves it out.
  [[ $source == tinystr.cpp ]] && continue
  grep -qE "^   $source( |$)" "$work/report.txt" || fail "no row of $source in the report"
done
grep -qE '^   Function Coverage: +0\.00$' "$work/report.txt" && fail "no function was entered"
(( failures == 0 )) && echo "ok   [$name]: spreport reads xmltest.cvr"
finish
