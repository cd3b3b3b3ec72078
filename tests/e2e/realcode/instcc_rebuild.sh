#!/usr/bin/env bash
# Builds a real project twice, untouched and with every C source rewritten by
# instcc, runs the project's own tests on both and compares their output.
# With probes, the instrumented programs are linked with an offset module and
# libspanrun.a, and every results file they write must decode cleanly with
# every location below the program's number of locations.
# Usage: instcc_rebuild.sh PROJECT MODE [INSTCC OPTIONS...]
#   MODE plain: the project's own flags; debian: with -O2 -D_FORTIFY_SOURCE=2.
# Needs CW_HOME (instcc is $CW_HOME/lib/instcc, the library
# $CW_HOME/lib/libspanrun.a), MAKE_COVMAP and CVRDUMP (the test helpers that
# write offset modules and read results files). Exit 77 (skip) when the
# project's Debian source cannot be fetched.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/projects.sh"
project=${1:?usage: instcc_rebuild.sh PROJECT MODE [OPTIONS...]}
mode=${2:?usage: instcc_rebuild.sh PROJECT MODE [OPTIONS...]}
shift 2
options=("$@")
(( ${#options[@]} )) || options=(-config:gcc12_c -no-cov)

instcc="${CW_HOME:?CW_HOME must name the installation tree}/lib/instcc"
[[ -x "$instcc" ]] || { echo "no instcc at $instcc" >&2; exit 1; }
runtime_lib="$CW_HOME/lib/libspanrun.a"
: "${MAKE_COVMAP:?MAKE_COVMAP must name make_covmap}" "${CVRDUMP:?CVRDUMP must name cvrdump}"
fetch_project "$project" >/dev/null || { echo "skipped: cannot fetch $project"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/spanlight-realcode.XXXXXX")
trap 'rm -rf "$work"' EXIT
extra=""
[[ $mode == debian ]] && extra=$DEBIAN_CFLAGS

run_build() {  # name wrap-mode
  copy_project "$project" "$work/$1" || return 1
  SPANLIGHT_WRAP_MODE=$2 SPANLIGHT_EXTRA_CFLAGS="$extra" SPANLIGHT_INSTCC="$instcc" \
  SPANLIGHT_INSTCC_OPTIONS="${options[*]}" SPANLIGHT_FAILURE_LOG="$work/$1.failures" \
  SPANLIGHT_MAP_DIR="$work/$1.maps" SPANLIGHT_MAKE_COVMAP="$MAKE_COVMAP" SPANLIGHT_RUNTIME_LIB="$runtime_lib" \
    build_project "$project" "$work/$1" "$here/cc_wrapper.sh" >"$work/$1.build.log" 2>&1
}

run_build reference plain || { echo "the untouched build failed:"; tail -n 30 "$work/reference.build.log"; exit 1; }
test_project "$project" "$work/reference" >"$work/reference.out" 2>&1

status=0
if ! run_build instrumented instcc; then
  echo "the build through instcc failed:"
  tail -n 30 "$work/instrumented.build.log"
  status=1
fi
if [[ -s "$work/instrumented.failures" ]]; then
  echo "instcc failed on these sources:"
  head -n 60 "$work/instrumented.failures"
  status=1
fi
(( status == 0 )) || exit 1

mkdir -p "$work/results"
CW_RESDIR="$work/results" test_project "$project" "$work/instrumented" >"$work/instrumented.out" 2>&1
# The trees' paths differ; everything else must be the same.
sed -i "s|$work/instrumented|TREE|g" "$work/instrumented.out"
sed -i "s|$work/reference|TREE|g" "$work/reference.out"
if ! diff -u "$work/reference.out" "$work/instrumented.out"; then
  echo "the instrumented $project behaves differently (diff above)"
  exit 1
fi
summary=$(check_results "$work/instrumented.maps" "$work/results" "$CVRDUMP") || { echo "$summary"; exit 1; }
echo "$project ($mode, ${options[*]}): $(grep -c . "$work/reference.out") lines of test output identical; $summary"
