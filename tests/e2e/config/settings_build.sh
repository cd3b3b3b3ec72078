#!/usr/bin/env bash
# A project whose builds read Spanrun.ini: spconfig --set turns coverage off
# and on, and `spanrun --from-settings DIR --` in front of make's compiler
# gives an untouched program, then an instrumented one that writes results
# which spreport reads at the chosen level.
#
#   settings_build.sh           (CW_HOME: the installation tree)
set -uo pipefail
: "${CW_HOME:?CW_HOME must name the installation tree}"
spanrun=$CW_HOME/bin/spanrun
spconfig=$CW_HOME/bin/spconfig
spreport=$CW_HOME/bin/spreport
unset CW_RESDIR CW_VERBOSE HOMEDRIVE HOMEPATH
export HOME=/nonexistent
work=$(mktemp -d "${TMPDIR:-/tmp}/spanrun-settings.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cat >main.c <<'C'
#include <stdio.h>
static int sign(int x) { if (x > 0) return 1; if (x < 0) return -1; return 0; }
int main(int argc, char **argv) { (void)argv; printf("%d\n", sign(argc - 2)); return 0; }
C
cat >Makefile <<'M'
prog: main.o
	$(CC) -o $@ main.o
main.o: main.c
	$(CC) -c main.c
clean:
	rm -f prog main.o *.mmp *.cwm *.cvr
M
launcher="$spanrun --from-settings $work --"

"$spconfig" "$work" --set instrument=no >spconfig.out 2>&1 || { fail "spconfig --set instrument=no"; cat spconfig.out; }
make -s CC="$launcher gcc" >build.out 2>&1 || { fail "build with instrument no"; cat build.out; }
[[ -s build.out ]] && { fail "the untouched build printed something"; cat build.out; }
[[ -x prog ]] || fail "no program from the untouched build"
[[ -e prog.mmp ]] && fail "instrument no still instrumented (prog.mmp exists)"
nm prog | grep -q RTIL_ && fail "the untouched program holds the run-time library"
[[ $(./prog) == -1 ]] || fail "the untouched program's output"

make -s clean
"$spconfig" "$work" --set instrument=yes cov_level=-bc >spconfig.out 2>&1 || { fail "spconfig --set instrument=yes"; cat spconfig.out; }
grep -qx "command_prefix $spanrun %cov_level% %metrics_flag% %html_flag% " Spanrun.ini ||
  { fail "command_prefix does not name the installed driver"; cat Spanrun.ini; }
make -s CC="$launcher gcc" >build.out 2>&1 || { fail "build with instrument yes"; cat build.out; }
[[ -e prog.mmp ]] || fail "instrument yes built no master map"
[[ $(./prog) == -1 ]] || fail "the instrumented program's output"
ls ./*.cvr >/dev/null 2>&1 || fail "the instrumented program wrote no results"
"$spreport" -bc -func ./*.cvr >report.txt 2>&1 || { fail "spreport"; cat report.txt; }
grep -q 'sign' report.txt || { fail "the report does not list sign"; cat report.txt; }

# A missing settings file is an error that names the file, not a silent
# untouched build.
if "$spanrun" --from-settings "$work/none" -- gcc -c main.c >missing.out 2>&1; then
  fail "a missing Spanrun.ini was not an error"
fi
grep -q "Couldn't open file $work/none/Spanrun.ini" missing.out || { fail "missing file message"; cat missing.out; }

# The compiler's own exit status comes back unchanged.
"$spconfig" "$work" --set instrument=no >/dev/null 2>&1
"$spanrun" --from-settings "$work" -- sh -c 'exit 3'
[[ $? == 3 ]] || fail "the command's exit status was not passed on"

exit $((failures > 0))
