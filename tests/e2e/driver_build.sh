#!/usr/bin/env bash
# spanrun building real C as users build it: make with CC="spanrun gcc"
# (in parallel, with archives), a shared library with its own master map,
# a source the instrumenter cannot read (with and without -k), a failing
# compiler, an interrupt in the middle of a compile, -no-remove, a module
# whose map was rewritten after its object was archived, and the backup of
# a master map; identification strings local to their modules, gcc -g's
# working-directory marker, configure-style probes with words the compile
# does not use, functions in an included .c file named in the line report.
# Each program runs and spreport shows its hits.
#
#   driver_build.sh CASE        (CW_HOME: the installation tree)
set -uo pipefail
case_name=$1
here=$(cd "$(dirname "$0")" && pwd)
: "${CW_HOME:?CW_HOME must name the installation tree}"
spanrun=$CW_HOME/bin/spanrun
spreport=$CW_HOME/bin/spreport
unset CW_RESDIR CW_VERBOSE HOMEDRIVE HOMEPATH
export HOME=/nonexistent
work=$(mktemp -d "${TMPDIR:-/tmp}/spanrun-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0

fail() {
  echo "FAIL [$case_name]: $*"
  failures=$((failures + 1))
}

# check WHAT COMMAND...: the command must succeed.
check() {
  local what=$1
  shift
  "$@" >"$work/check.out" 2>&1 || { fail "$what"; sed 's/^/    /' "$work/check.out" | tail -n 30; }
}

# covered FUNCTION CVR: spreport's function coverage marks the function hit
# ("H"); uncovered FUNCTION CVR: listed, not hit ("-").
hit_mark() {
  "$spreport" -fc -func "$2" >"$work/report.txt" 2>&1 || { fail "spreport $2"; cat "$work/report.txt"; return; }
  awk -v f="$1" -v mark="$3" 'index($0, f) == 7 && $NF == mark {found = 1} END {exit !found}' "$work/report.txt" ||
    { fail "$1 is not marked '$3' in $2"; cat "$work/report.txt"; }
}
covered() { hit_mark "$1" "$2" H; }
uncovered() { hit_mark "$1" "$2" -; }

# Temporary files of the driver that must be gone after a build.
no_leftovers() {
  local left
  left=$(find "${1:-.}" \( -name '*.i' -o -name '*.ii' -o -name '.spanrun.*' -o -name '_covmap.*' \) -print)
  [[ -z "$left" ]] || fail "temporary files left behind: $left"
}

case $case_name in
make_parallel)
  # The same makefile, plain and through spanrun at -cdc with make -j4.
  cp -r "$here/driver/calc" plain && cp -r "$here/driver/calc" cov
  check "plain build" make -s -C plain -j4 CC=gcc
  check "spanrun build" make -s -C cov -j4 CC="$spanrun -q -cdc gcc"
  no_leftovers cov
  for p in calc stats; do
    [[ -f cov/$p.mmp ]] || fail "no master map for $p"
  done
  grep -q '^calc.o:.*ops.h' cov/calc.d || fail "calc.d does not name calc.o and ops.h: $(head -c 200 cov/calc.d)"
  # The outputs match the plain build's, and every run appends to the
  # program's results file.
  for args in "6 * 7" "-5 + 2" "8 / 0" "1 ? 1"; do
    # shellcheck disable=SC2086
    [[ "$(cd plain && ./calc $args 2>&1)" == "$(cd cov && ./calc $args 2>&1)" ]] || fail "calc $args differs"
  done
  [[ "$(cd plain && ./stats 0 -3 5000 7)" == "$(cd cov && ./stats 0 -3 5000 7)" ]] || fail "stats differs"
  [[ -f cov/calc.cvr && -f cov/stats.cvr ]] || fail "no results files"
  covered "apply" cov/calc.cvr
  covered "parse_number" cov/calc.cvr
  covered "main" cov/stats.cvr
  uncovered "apply" cov/stats.cvr
  # stats never parses: parse.c is not even in it; calc's archive modules are.
  grep -q 'parse.cwm' cov/stats.mmp && fail "stats.mmp lists parse.cwm"
  grep -q 'ops.cwm' cov/calc.mmp || fail "calc.mmp does not list ops.cwm from -lops"
  grep -q 'table.cwm' cov/stats.mmp || fail "stats.mmp does not list table.cwm from libops.a"
  # A second run appends a second run to the same file.
  size1=$(stat -c %s cov/calc.cvr)
  (cd cov && ./calc 2 - 3 >/dev/null)
  (( $(stat -c %s cov/calc.cvr) > size1 )) || fail "a second run appended nothing"
  ;;

shared)
  # A shared library and a program, each with a module named util.c whose
  # offset variable has the same name in both (same access time, same typed
  # name): with hidden symbols each keeps its own offsets and settings.
  mkdir app lib
  printf 'int lib_util(int x)\n{\n    if (x > 10)\n        return 2 * x;\n    return x;\n}\n' > lib/util.c
  printf 'int app_util(int x)\n{\n    return x > 0 ? x : -x;\n}\n' > app/util.c
  printf 'int first(int x) { return x + 1; }\n' > app/a.c
  cat > app/main.c <<'EOS'
#include <stdio.h>
int lib_util(int);
int app_util(int);
int first(int);
int main(void)
{
    printf("%d %d %d\n", lib_util(20), app_util(-3), first(1));
    return 0;
}
EOS
  touch -a -d @1600000000 app/util.c lib/util.c
  (cd lib && check "library object" "$spanrun" -q gcc -fPIC -c util.c &&
    check "shared library" "$spanrun" -q gcc -shared -o libshared.so util.o)
  (cd app && touch -a -d @1600000000 util.c && check "program objects" "$spanrun" -q gcc -c a.c main.c util.c &&
    check "program" "$spanrun" -q gcc -o prog a.o main.o util.o -L../lib -lshared -Wl,-E)
  grep -q "cov05f5e1000util_c" lib/util.cwm && grep -q "cov05f5e1000util_c" app/util.cwm ||
    fail "the two util.c modules should share their offset variable's name"
  [[ -f lib/libshared.so_dll.mmp && -f app/prog.mmp ]] || fail "master maps: $(ls lib app)"
  grep -q 'lib/util.cwm' app/prog.mmp && fail "the program's master map lists the library's module"
  exported=$(nm -D --defined-only lib/libshared.so app/prog | grep -E ' (RTIL_|cov0|spanrun_)' || true)
  [[ -z "$exported" ]] || fail "offset module or run-time symbols exported: $exported"
  out=$(cd app && LD_LIBRARY_PATH=../lib ./prog) || fail "prog failed"
  [[ "$out" == "40 3 2" ]] || fail "prog printed '$out'"
  [[ -f app/prog.cvr && -f app/libshared.so_dll.cvr ]] || fail "results files: $(ls app)"
  covered "lib_util" app/libshared.so_dll.cvr
  covered "app_util" app/prog.cvr
  covered "first" app/prog.cvr
  no_leftovers .
  ;;

keep_going)
  # Text only the instrumented build sees, which the instrumenter cannot
  # parse: the build fails with the driver's error; with -k the original
  # command runs and the build goes on.
  printf '#ifdef __SPANLIGHT__\nthis is ( not C\n#endif\nint main(void) { return 0; }\n' > bad.c
  "$spanrun" -q gcc -c bad.c -o bad.o 2>err.txt
  code=$?
  [[ $code -eq 1 ]] || fail "parse failure exited with $code"
  grep -q '^spanrun error: Couldn.t execute probeweave: Command exited with code 250$' err.txt ||
    fail "no probeweave error: $(cat err.txt)"
  [[ -e bad.o ]] && fail "bad.o written without -k"
  "$spanrun" -q -k gcc -c bad.c -o bad.o 2>err.txt || fail "-k did not recover: $(cat err.txt)"
  grep -q '^spanrun warning: Instrumentation failed, so executing original command$' err.txt ||
    fail "no -k warning: $(cat err.txt)"
  [[ -s bad.o ]] || fail "-k wrote no bad.o"
  check "link of the uninstrumented object" "$spanrun" -q gcc -o bad bad.o
  [[ -e bad.mmp ]] && fail "a master map for a program without instrumented modules"
  check "the program runs" ./bad
  no_leftovers .
  ;;

failing_compiler)
  # Syntax the instrumenter reads, a type error only the compiler sees.
  printf 'struct s { int a; };\nint f(struct s v) { return v * 2; }\n' > typo.c
  "$spanrun" -q gcc -c typo.c 2>err.txt
  code=$?
  [[ $code -eq 1 ]] || fail "failing compile exited with $code"
  grep -q '^spanrun error: Command exited with code 1$' err.txt || fail "no exit code text: $(cat err.txt)"
  no_leftovers .
  ;;

interrupt)
  # A compiler that is slow on the instrumented text; Ctrl-C (SIGINT to the
  # process group) while it runs leaves no temporary file behind.
  mkdir bin
  cat > bin/slow-gcc <<EOS
#!/usr/bin/env bash
for a in "\$@"; do [[ \$a == cpp-output ]] && { touch "$work/compiling"; sleep 60; }; done
exec gcc "\$@"
EOS
  chmod +x bin/slow-gcc
  printf 'int f(int x) { return x ? 1 : 2; }\n' > slow.c
  set -m
  "$spanrun" -q "$work/bin/slow-gcc" -c slow.c -o slow.o &
  job=$!
  set +m
  for _ in $(seq 300); do [[ -e compiling ]] && break; sleep 0.1; done
  [[ -e compiling ]] || fail "the compile of the instrumented text never started"
  [[ -e slow.i && -e slow.instr.i ]] || fail "no temporary files while compiling: $(ls)"
  kill -INT -- "-$job"
  wait "$job"
  code=$?
  [[ $code -eq 130 ]] || fail "interrupted spanrun exited with $code"
  [[ -e slow.o ]] && fail "slow.o written"
  no_leftovers .
  ;;

no_remove)
  # -no-remove keeps the preprocessed and instrumented files, and the
  # offset module.
  printf 'int main(void) { return 0; }\n' > keep.c
  check "compile" "$spanrun" -q -no-remove gcc -c keep.c
  [[ -s keep.i && -s keep.instr.i ]] || fail "-no-remove: $(ls)"
  grep -q 'coVR' keep.instr.i || fail "keep.instr.i has no identification string"
  check "link" "$spanrun" -q -no-remove gcc -o keep keep.o
  ls .spanrun.*/_covmap.c .spanrun.*/_covmap.o >/dev/null 2>&1 || fail "-no-remove removed the offset module: $(ls -a)"
  ;;

crc_mismatch)
  # An archive keeps the old object; the source is compiled again, which
  # rewrites its map: linking the archive names both files.
  printf 'int g(int x) { return x + 1; }\n' > m.c
  printf 'int g(int);\nint main(void) { return g(1) - 2; }\n' > main.c
  check "compile" "$spanrun" -q gcc -c m.c main.c
  check "archive" ar rcs libold.a m.o
  printf 'int g(int x) { return x + 2; }\n' > m.c
  check "compile again" "$spanrun" -q gcc -c m.c
  "$spanrun" -q gcc -o prog main.o libold.a 2>err.txt && fail "link with a stale archive succeeded"
  grep -qxF "spanrun error: Object/Library file 'libold.a' does not match map file '$work/m.cwm' (CRC mismatch)" err.txt ||
    fail "no CRC mismatch text: $(cat err.txt)"
  # The fresh object links; relinking keeps the previous master map.
  check "link" "$spanrun" -q gcc -o prog main.o m.o
  stamp=$(head -n 1 prog.mmp | awk '{print $4}')
  sleep 1
  check "relink" "$spanrun" -q gcc -o prog main.o m.o
  [[ -f prog.$stamp ]] || fail "no backup prog.$stamp: $(ls)"
  [[ $(head -n 1 prog.mmp | awk '{print $4}') != "$stamp" ]] || fail "the new master map has the old time stamp"
  ./prog
  covered "g(" prog.cvr
  ;;

module_local_strings)
  # The identification strings are no symbols other objects see. libtool's
  # check of its nm pipe declares every global data symbol of a first
  # conftest.o in a second conftest.c, compiled within the same second
  # (same typed name, same offset variable): that must compile. And the
  # strings of two modules of one name and time go into one object.
  printf 'int nm_test_var;\nint nm_test_func(void) { return 0; }\nint main(void) { return 0; }\n' > conftest.c
  touch -a -d @1600000000 conftest.c
  check "first conftest" "$spanrun" -q gcc -c conftest.c
  globals=$(nm conftest.o | sed -n 's/^[0-9a-f]* [BCDGRS] \(.*\)$/\1/p')
  [[ $globals == *coV* ]] && fail "identification strings are global symbols: $globals"
  nm conftest.o | grep -q ' [dr] coVR_' || fail "no local coVR symbol: $(nm conftest.o)"
  { for g in $globals; do echo "extern char $g;"; done
    echo 'int main(void) { return 0; }'; } > conftest.c
  touch -a -d @1600000000 conftest.c
  check "second conftest declaring the first one's globals" "$spanrun" -q gcc -c conftest.c
  mkdir a b
  printf 'int in_a(int x) { return x ? 1 : 2; }\n' > a/m.c
  printf 'int in_b(int x) { return x ? 3 : 4; }\n' > b/m.c
  touch -a -d @1600000000 a/m.c b/m.c
  (cd a && check "a/m.c" "$spanrun" -q gcc -O2 -c m.c)
  (cd b && check "b/m.c" "$spanrun" -q gcc -O2 -c m.c)
  grep -q '^cov05f5e1000m_c$' a/m.cwm && grep -q '^cov05f5e1000m_c$' b/m.cwm ||
    fail "the two m.c modules should share their offset variable's name"
  # One relocatable object of both: their strings do not clash, and the
  # scan of a link still finds both modules in it.
  check "ld -r of both" ld -r -o both.o a/m.o b/m.o
  [[ $(grep -c '^@(\$):coVR:' <(strings both.o)) -eq 2 ]] || fail "both.o does not hold both modules' strings"
  ;;

working_directory)
  # gcc -g writes the working directory as a line marker of its own: it is
  # no included file of the map, and the debugger still finds it.
  printf '#include <stdio.h>\nint main(void) { puts("x"); return 0; }\n' > d.c
  check "compile with -g" "$spanrun" -q -cdc gcc -g -c d.c
  sed -n '/^#includes$/,/^#mainfile$/p' d.cwm | grep -q '//$' && fail "the working directory is listed: $(cat d.cwm | head -20)"
  grep -q '^#includefile$' d.cwm && fail "a file block for a file that is no file: $(grep -c '^#includefile$' d.cwm)"
  readelf --debug-dump=info d.o 2>/dev/null | grep -q "DW_AT_comp_dir.*$work" ||
    fail "the object does not name the working directory"
  ;;

unused_link_words)
  # Configure-style probes: a command through spanrun succeeds or fails as
  # the compiler alone does, also where a word is one the compile step does
  # not use (an MSVC flag taken for a link input, a missing object).
  printf 'int main(void) { return 0; }\n' > t.c
  cp t.c t.cpp
  printf 'int x;\n' > o.c && gcc -c o.c -o present.o
  while IFS='|' read -r tool words; do
    [[ -z $tool ]] && continue
    read -ra args <<<"$words"
    rm -f t.o a.out
    "$tool" "${args[@]}" >/dev/null 2>&1
    plain=$?
    rm -f t.o a.out
    "$spanrun" -q "$tool" "${args[@]}" >/dev/null 2>&1
    through=$?
    (( (plain == 0) == (through == 0) )) || fail "$tool ${args[*]}: exit $plain plain, $through through spanrun"
  done <<'EOS'
g++|-c t.cpp /arch:AVX
g++|-c /arch:AVX2 t.cpp
gcc|-c t.c missing.o
gcc|-c t.c present.o
gcc|-c t.c -lm -L/nonexistent -Wl,--no-such-option
gcc|-S t.c /arch:AVX
gcc|t.c /arch:AVX
gcc|t.c present.o
EOS
  ;;

included_c_file)
  # scan.c includes scan_impl.c once per character width: the functions'
  # lines are those of scan_impl.c, and the line report says so.
  cat > scan_impl.c <<'EOS'
static int NAME(const CHAR *s)
{
    int n = 0;
    while (*s)
        if (*s++ == ' ')
            n++;
    return n;
}
EOS
  cat > scan.c <<'EOS'
#include <wchar.h>
#define NAME blanks
#define CHAR char
#include "scan_impl.c"
#undef NAME
#undef CHAR
#define NAME wide_blanks
#define CHAR wchar_t
#include "scan_impl.c"
int main(void) { return blanks("a b") + wide_blanks(L"c d e") - 3; }
EOS
  check "build" "$spanrun" -q -cdc gcc -o scan scan.c
  check "run" ./scan
  "$spreport" -cdc -line scan.cvr >report.txt 2>&1 || fail "spreport: $(cat report.txt)"
  [[ $(grep -c '^         File: scan_impl.c$' report.txt) -eq 2 ]] || fail "the functions' file is not named: $(cat report.txt)"
  awk '/blanks\(/ {f = 1} f && /^ *Branch 4:/ {found = 1} END {exit !found}' report.txt ||
    fail "no branch on line 4 of scan_impl.c: $(cat report.txt)"
  grep -A1 '^      main' report.txt | grep -q 'File:' && fail "main, in the module's own file, has a file line"
  ;;

*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac

if [[ $failures -ne 0 ]]; then
  echo "$case_name: $failures failure(s)"
  exit 1
fi
echo "$case_name: passed"
