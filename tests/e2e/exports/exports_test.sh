#!/usr/bin/env bash
# spreport's exports on a small program with known outcomes (fixture/: a
# decision of two conditions, an else-if, a switch, a function never
# called, a second file in a subdirectory), built through `spanrun -mcc
# -met gcc` and run twice into two results files that -cvrs merges.
#
#   exports_test.sh CASE        (CW_HOME: the installation tree)
#
# CASE: lcov (the tracefile equals expected/fixture.info; genhtml reads it
# without a warning), cobertura (equals expected/fixture.xml; valid against
# coverage-04.dtd), json (equals expected/fixture.json; its numbers are the
# ones of spreport -func at every level), html (the missed lines and rows
# of the pages are the ones spreport -line -uncov lists; the index links
# to each module's first missed line), unloadable (results that do not
# load give the text report's messages and write nothing), unwritable (a
# file that cannot be written leaves nothing behind).
set -uo pipefail
case_name=$1
here=$(cd "$(dirname "$0")" && pwd)
: "${CW_HOME:?CW_HOME must name the installation tree}"
export PATH="$CW_HOME/bin:$PATH"
unset CW_RESDIR CW_VERBOSE HOMEDRIVE HOMEPATH
export HOME=/nonexistent
work=$(mktemp -d "${TMPDIR:-/tmp}/spreport-exports.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL [$case_name]: $*"
  exit 1
}
skip() {
  echo "skipped: $*"
  exit 77
}

# The fixture built and run in $work: r1/prog.cvr from `prog 1 1 0 0`,
# r2/prog.cvr from `prog -1 3 9 9`.
build_fixture() {
  cp -r "$here/fixture/." "$work/" && cd "$work" || fail "copying the fixture"
  local source
  for source in shapes.c util/clamp.c main.c; do
    spanrun -q -mcc -met gcc -c "$source" -o "${source%.c}.o" >build.log 2>&1 ||
      fail "spanrun -mcc -met gcc -c $source: $(cat build.log)"
  done
  spanrun -q -mcc -met gcc -o prog main.o shapes.o util/clamp.o >build.log 2>&1 || fail "linking: $(cat build.log)"
  mkdir -p r1 r2
  CW_RESDIR=r1 ./prog 1 1 0 0 >/dev/null || fail "run 1"
  CW_RESDIR=r2 ./prog -1 3 9 9 >/dev/null || fail "run 2"
}

# Run-dependent parts made fixed: the work directory and the build time.
normalise() {
  sed -e "s|$work|@WORK@|g" -e 's/timestamp="[0-9]*"/timestamp="@STAMP@"/' "$1"
}

# expect_file EXPECTED ACTUAL
expect_file() {
  diff -u "$here/expected/$1" <(normalise "$2") || fail "$2 differs from expected/$1"
}

merged=(-cvrs r1/prog.cvr r2/prog.cvr)

case $case_name in
lcov)
  build_fixture
  spreport -mcc -lcov out.info "${merged[@]}" 2>err.txt || fail "spreport -lcov: $(cat err.txt)"
  [[ ! -s err.txt ]] || fail "spreport -lcov said: $(cat err.txt)"
  expect_file fixture.info out.info
  command -v genhtml >/dev/null || skip "genhtml (lcov) is missing"
  genhtml --branch-coverage --function-coverage -o genhtml out.info >genhtml.log 2>&1 ||
    fail "genhtml failed: $(cat genhtml.log)"
  ! grep -qi "warning" genhtml.log || fail "genhtml warned: $(grep -i warning genhtml.log)"
  [[ -f genhtml/index.html ]] || fail "genhtml wrote no index"
  ;;
cobertura)
  build_fixture
  spreport -mcc -cobertura out.xml "${merged[@]}" 2>err.txt || fail "spreport -cobertura: $(cat err.txt)"
  expect_file fixture.xml out.xml
  command -v xmllint >/dev/null || skip "xmllint (libxml2-utils) is missing"
  xmllint --noout --nonet --dtdvalid "$here/coverage-04.dtd" out.xml 2>xmllint.log ||
    fail "xmllint rejects the Cobertura file: $(cat xmllint.log)"
  ;;
json)
  build_fixture
  spreport -mcc -json out.json "${merged[@]}" 2>err.txt || fail "spreport -json: $(cat err.txt)"
  expect_file fixture.json out.json
  for level in fc dc cdc mcc; do
    spreport -$level -func -nw 60 "${merged[@]}" >"func-$level.txt" 2>/dev/null || fail "spreport -$level -func"
    spreport -$level -json "level-$level.json" "${merged[@]}" 2>/dev/null || fail "spreport -$level -json"
    python3 "$here/check_json.py" "level-$level.json" "func-$level.txt" $level || fail "-$level: JSON and -func differ"
  done
  ;;
html)
  build_fixture
  spreport -mcc -htmldir html r1/prog.cvr 2>err.txt || fail "spreport -htmldir: $(cat err.txt)"
  spreport -mcc -line -uncov -nw 60 r1/prog.cvr >uncovered.txt 2>/dev/null || fail "spreport -line -uncov"
  python3 "$here/check_html.py" html uncovered.txt --metrics || fail "the HTML report and spreport -line differ"
  ;;
unloadable)
  build_fixture
  echo "keep" >kept.info
  spreport -mcc missing.cvr >text.out 2>text.err
  text_status=$?
  spreport -mcc -htmldir html -lcov kept.info -cobertura out.xml -json out.json missing.cvr >export.out 2>export.err
  status=$?
  (( status == text_status && status == 255 )) || fail "status $status (text report: $text_status)"
  diff -u text.err export.err || fail "the messages differ from the text report's"
  [[ ! -e html && ! -e out.xml && ! -e out.json && "$(cat kept.info)" == keep ]] || fail "something was written"
  # A results file of another build (its master map gone) neither.
  mv prog.mmp gone.mmp
  spreport -lcov kept.info r1/prog.cvr >/dev/null 2>export.err && fail "a lost master map loaded"
  grep -q "^spreport: could not load coverage results.$" export.err || fail "$(cat export.err)"
  [[ "$(cat kept.info)" == keep ]] || fail "kept.info was overwritten"
  [[ -z "$(ls -A | grep '^\.')" ]] || fail "temporary files left: $(ls -A | grep '^\.')"
  ;;
unwritable)
  build_fixture
  echo "a file" >plain
  spreport -json plain/out.json r1/prog.cvr >/dev/null 2>err.txt && fail "writing below a plain file succeeded"
  grep -q "^spreport: cannot write 'plain/out.json': Not a directory$" err.txt || fail "message: $(cat err.txt)"
  # A page directory whose name a plain file holds is not replaced.
  spreport -htmldir plain r1/prog.cvr >/dev/null 2>err.txt && fail "the pages replaced a plain file"
  grep -q "^spreport: cannot write 'plain': Not a directory$" err.txt || fail "message: $(cat err.txt)"
  [[ "$(cat plain)" == "a file" ]] || fail "the plain file changed"
  [[ -z "$(ls -A | grep '^\.')" ]] || fail "temporary files left: $(ls -A | grep '^\.')"
  ;;
*)
  fail "unknown case"
  ;;
esac
echo "exports [$case_name]: passed"
