#!/usr/bin/env bash
# Real autotools and libtool projects from Debian's sources, built as a new
# user builds them: ./configure CC="spanrun -cdc gcc", make, make check,
# beside an untouched build. libexif's library exports its symbols by
# libtool's -export-symbols; libogg's is a plain libtool library. Both
# builds must pass the same tests, and the test programs write results.
#
#   realcode_autotools.sh PROJECT      (CW_HOME: the installation)
set -uo pipefail
project=$1
name=$project
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../realcode/projects.sh
source "$here/../realcode/projects.sh"
# shellcheck source=../e2e_common.sh
source "$here/../e2e_common.sh"
for tool in gcc make autoreconf libtoolize autopoint; do command -v $tool >/dev/null || skip "no $tool"; done
fetch_project "$project" >/dev/null || skip "cannot fetch the sources of $project"

# build DIR CC: configure (made first where the source has none), make and
# make check; the test summary on stdout, the logs in DIR.
build() {
  local dir=$1 cc=$2
  (
    cd "$dir" || exit 1
    if [[ ! -x configure ]]; then autoreconf -fi >autoreconf.log 2>&1 || exit 1; fi
    ./configure CC="$cc" >configure.log 2>&1 || { echo "configure failed"; tail -n 20 configure.log; exit 1; }
    make -j2 >make.log 2>&1 || { echo "make failed"; grep -n "rror" make.log | tail -n 20; exit 1; }
    make -j2 check >check.log 2>&1
    local status=$?
    # Automake's summary, and the result of each test.
    grep -hE '^(# (TOTAL|PASS|SKIP|XFAIL|FAIL|XPASS|ERROR):|(PASS|FAIL|SKIP|XFAIL|XPASS|ERROR): )' check.log | sort
    echo "make check: $status"
  )
}

copy_project "$project" "$work/plain" && copy_project "$project" "$work/cov" || { fail "copy"; finish; }
build "$work/plain" gcc >"$work/plain.out" || { cat "$work/plain.out"; fail "the untouched build fails"; finish; }
grep -q '^make check: 0$' "$work/plain.out" || { cat "$work/plain.out"; fail "the untouched tests fail"; finish; }
mkdir -p "$work/results"
CW_RESDIR=$work/results build "$work/cov" "$spanrun -q -cdc gcc" >"$work/cov.out" || { cat "$work/cov.out"; fail "the build through spanrun fails"; }
grep -q '^checking command to parse .*nm.* output from .* object\.\.\. ok$' "$work/cov/configure.log" ||
  grep -q 'global_symbol_pipe=.\+' "$work/cov/libtool" || fail "libtool's nm pipe is empty"
diff -u "$work/plain.out" "$work/cov.out" || fail "the tests' results differ from the untouched build's"
shopt -s nullglob
results=("$work"/results/*.cvr)
(( ${#results[@]} > 0 )) || fail "the tests wrote no results file"
mmps=$(find "$work/cov" -name '*.mmp' | wc -l)
(( mmps > 0 )) || fail "no master map"
echo "$(grep '^# TOTAL' "$work/cov.out") through spanrun; ${#results[@]} results files, $mmps master maps"

finish
