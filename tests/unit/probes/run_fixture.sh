#!/usr/bin/env bash
# Instruments a fixture program with instcc, links it with its offset module
# and libspanrun.a, runs it and compares its output and the keys of its
# results file with FIXTURE.LEVEL.expected. The program must also print what
# it prints when built without instcc.
#
#   run_fixture.sh FIXTURE LEVEL
#
# Environment: INSTCC, MAKE_COVMAP, CVRDUMP, SPANRUN_LIB, FIXTURES, CC.
set -uo pipefail
: "${INSTCC:?}" "${MAKE_COVMAP:?}" "${CVRDUMP:?}" "${SPANRUN_LIB:?}" "${FIXTURES:?}"
CC=${CC:-cc}
name=${1:?usage: run_fixture.sh FIXTURE LEVEL}
level=${2:?usage: run_fixture.sh FIXTURE LEVEL}
unset CW_VERBOSE CW_RESDIR

work=$(mktemp -d "${TMPDIR:-/tmp}/spanlight-probes.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cp "$FIXTURES/$name.c" . || fail "no fixture $name"
"$CC" -O2 -Wall -o plain "$name.c" || fail "compiling $name.c as it is"
./plain >plain.out || fail "$name as it is exited with status $?"

"$CC" -E "$name.c" -o "$name.i" || fail "preprocessing $name.c"
"$INSTCC" -config:gcc12_c "$level" "$name.c" "$name.i" "$name.inst.c" "$name.cwm" /dev/null cov0fixture ||
  fail "instcc $level exited with status $?"
"$CC" -O2 -Wall -Werror -Wno-unused-value -c -x c "$name.inst.c" -o "$name.o" ||
  fail "compiling the instrumented $name"
"$MAKE_COVMAP" --build-time 1700000000 --mmp "/spanlight/test/$name.mmp" _covmap.c "$name.cwm" ||
  fail "make_covmap"
"$CC" -c _covmap.c -o _covmap.o || fail "compiling the offset module"
"$CC" -o "$name" "$name.o" _covmap.o "$SPANRUN_LIB" -pthread || fail "linking $name"

./"$name" >out.txt 2>err.txt || fail "the instrumented $name exited with status $?"
[[ -s err.txt ]] && fail "the instrumented $name wrote to standard error: $(cat err.txt)"
diff -u plain.out out.txt >&2 || fail "the instrumented $name prints something else"

locations=$(awk 'p { print; exit } /^#num_locs/ { p = 1 }' "$name.cwm")
"$CVRDUMP" --below "$locations" "$name.cvr" >dump.txt || fail "cvrdump stopped with status $?"
{ cat out.txt; echo --; sed 's/^run [0-9]*$/run/' dump.txt; } >actual.txt
diff -u "$FIXTURES/$name.${level#-}.expected" actual.txt >&2 || fail "results differ from what was expected"
echo "$name $level: $(grep -c '^data' dump.txt) data keys as expected"
