#!/usr/bin/env bash
# A C++ project from Debian's sources (tinyxml, tinyxml2, pugixml: C++98)
# built once with g++ and once through spanrun at LEVEL, library and own
# test program alike; both test programs run in their own trees and print
# the same (timings masked), and the instrumented one writes a results file
# that spreport reads without a mismatch, with a row for every module.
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

program=$(cxx_project_program "$project") && passed=$(cxx_project_passed "$project") || exit 1

step "untouched build with g++ $(cxx_project_flags "$project")" build_cxx_project "$project" "$work/plain" g++ || finish
test_cxx_project "$project" "$work/plain" >"$work/plain.out"
grep -qE "$passed" "$work/plain.out" && grep -qx 'exit 0' "$work/plain.out" ||
  fail "the untouched $program fails: $(grep -vE '^$' "$work/plain.out" | tail -n 3 | tr '\n' ' ')"

step "instrumented build: spanrun -$level g++" build_cxx_project "$project" "$work/cov" "$spanrun -q -$level g++" || finish
test_cxx_project "$project" "$work/cov" >"$work/cov.out"
diff -u "$work/plain.out" "$work/cov.out" >"$work/diff.txt" && echo "ok   [$name]: same test output" ||
  { fail "the instrumented $program prints something else"; head -n 20 "$work/diff.txt"; }

cd "$work/cov" || exit 1
[[ -s $program.cvr ]] || { fail "no results file $program.cvr"; finish; }
step "spreport -$level -func $program.cvr" "$spreport" "-$level" -func "$program.cvr" || finish
cp "$work/step.out" "$work/report.txt"
# Results at a location whose map says something else, or past the map's end.
mismatch="don't match|does not match"
if grep -qE "$mismatch" "$work/report.txt"; then
  fail "spreport finds results that do not match the maps"
  grep -E "$mismatch" "$work/report.txt" | head -n 3 | sed 's/^/    /'
fi
for source in $(cxx_project_sources "$project") $(cxx_project_test_sources "$project" .); do
  # With TIXML_USE_STL tinyxml's tinystr.cpp is empty: the link leaves it out.
  [[ $source == tinystr.cpp ]] && continue
  # A row names the file without its folder, a name over 20 characters
  # cut to 18 and "..".
  row=$(basename "$source")
  (( ${#row} > 20 )) && row="${row:0:18}.."
  grep -qE "^   ${row//./\\.}( |$)" "$work/report.txt" || fail "no row of $source in the report"
done
grep -qE '^   Function Coverage: +0\.00$' "$work/report.txt" && fail "no function was entered"
(( failures == 0 )) && echo "ok   [$name]: spreport reads $program.cvr"
finish
