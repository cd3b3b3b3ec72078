#!/bin/bash
# Command-line tests of the real instcc: exit statuses -1 to -6 with their
# messages, and a complete -no-cov run on a small C file whose rewritten
# text compiles and behaves like the original.
# Usage: instcc_cli_test.sh PATH-TO-INSTCC
set -u
instcc=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/instcc-cli.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect_run STATUS EXPECTED-STDERR ARGS...: runs instcc and compares the exit
# status (as the shell sees a negative status) and the whole standard error.
expect_run() {
  local status=$1 expected=$2
  shift 2
  "$instcc" "$@" >stdout.txt 2>stderr.txt
  local got=$?
  if [ "$got" -ne $(((status + 256) % 256)) ]; then
    fail "instcc $* exited $got, expected $status"
  fi
  if [ "$(cat stderr.txt)" != "$expected" ]; then
    fail "instcc $*: standard error was"$'\n'"$(cat stderr.txt)"$'\n'"expected"$'\n'"$expected"
  fi
  if [ -s stdout.txt ]; then
    fail "instcc $*: unexpected standard output: $(cat stdout.txt)"
  fi
}

cat >prog.c <<'C'
#include <stdio.h>

static int classify(int c) {
  switch (c) { case 'a': return 1; default: return 0; }
}

int main(int argc, char **argv) {
  int i, n = 0;
  for (i = 0; i < argc; i++)
    if (argv[i][0] == 'a' && classify(argv[i][0]))
      n++;
  printf("%d of %d\n", n, argc);
  return 0;
}
C
gcc -E prog.c -o prog.i || { echo "gcc -E failed" >&2; exit 1; }
: >cw_filter

# -1: five positional words.
expect_run -1 "Error: $instcc cannot be used from the command line." prog.c prog.i out.c out.cwm cw_filter
[ -e out.c ] && fail "the command-line error created out.c"
# -1: an unknown configuration or property, after every option was read.
expect_run -1 $'Error : invalid configuration "gcc99_c"\n**Warning : option -frob ignored\nError : invalid configuration property "nothing"' \
  -config:gcc99_c -frob -set:nothing prog.c prog.i out.c out.cwm cw_filter cov0123abc
[ -s out.cwm ] && fail "an option error wrote the map"
# -2 to -5, and the last status recorded.
expect_run -2 "Error : cannot open original file: missing.c" missing.c prog.i out.c out.cwm cw_filter cov0123abc
expect_run -3 "Error : cannot open source file: missing.i" prog.c missing.i out.c out.cwm cw_filter cov0123abc
expect_run -4 "Error : cannot open instr file: nodir/out.c" prog.c prog.i nodir/out.c out.cwm cw_filter cov0123abc
expect_run -5 "Error : cannot open map file: nodir/out.cwm" prog.c prog.i out.c nodir/out.cwm cw_filter cov0123abc
expect_run -2 $'Error : cannot open source file: missing.i\nError : cannot open original file: missing.c' \
  missing.c missing.i out.c out.cwm cw_filter cov0123abc

# -6: a parse error; the map stays empty.
printf 'int ok(void) { return 1; }\nint broken(void) { return 1; } }\n' >bad.i
"$instcc" -config:gcc12_c -no-cov bad.i bad.i bad.c bad.cwm cw_filter cov0123abc >/dev/null 2>bad.err
status=$?
[ "$status" -eq 250 ] || fail "a parse error exited $status, expected -6 (250)"
grep -q "Parse Error" bad.err || fail "a parse error printed no Parse Error block: $(cat bad.err)"
[ -s bad.cwm ] && fail "a parse error wrote the map"
grep -q 'int ok' bad.c || fail "the definition before the parse error was not written: $(cat bad.c)"
grep -q 'coVR' bad.c && fail "a parse error wrote the identification strings"

# typenames.cwx in the current directory declares type names; the standard
# type names are always there.
printf 'mytype x;\nopenmode m;\n' >types.i
"$instcc" -no-cov types.i types.i types.c types.cwm cw_filter cov0123abc >/dev/null 2>&1
[ $? -eq 250 ] || fail "an unknown type name parsed without typenames.cwx"
printf 'mytype\n' >typenames.cwx
expect_run 0 "" -no-cov types.i types.i types.c types.cwm cw_filter cov0123abc
rm typenames.cwx

# A complete -no-cov run.
expect_run 0 "" -config:gcc12_c -no-cov prog.c prog.i prog.inst.c prog.cwm cw_filter cov0123abc
map=$(cat prog.cwm)
mtime=$(stat -c %Y prog.c)
crc_line=$(sed -n '4p' prog.cwm)
case "$crc_line" in
  "$mtime "[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]" "*) ;;
  *) fail "#crcs line: $crc_line" ;;
esac
expected_head=$'#module_name\nprog.c\n#crcs'
[ "${map:0:${#expected_head}}" = "$expected_head" ] || fail "map begins: ${map:0:60}"
grep -qx '0' <(sed -n '/^#num_locs$/{n;p}' prog.cwm) || fail "#num_locs is not 0"
sed -n '/^#offsetvar$/,/^#includes$/p' prog.cwm >head.txt
printf '#offsetvar\ncov0123abc\n#language\nC\n#coverages\n#includes\n' | cmp -s - head.txt ||
  fail "map sections offsetvar..includes: $(cat head.txt)"
grep -qx '/usr/include/stdio.h' prog.cwm || fail "#includes does not name stdio.h"
grep -qx '#mainfile' prog.cwm || fail "no #mainfile block"
# The identification strings end the instrumented text, local to the module.
tail -n 2 prog.inst.c | grep -Eq '^static char coVM_23abc\[\] __attribute__\(\(used\)\) = "@\(\$\):coVM:prog.cwm";$' || fail "no coVM string"
tail -n 1 prog.inst.c | grep -Eq '^static char coVR_23abc\[\] __attribute__\(\(used\)\) = "@\(\$\):coVR:[0-9a-f]{8}:[0-9a-f]{8}:[0-9a-f]{8}:0:prog.cwm";$' ||
  fail "no coVR string: $(tail -n 1 prog.inst.c)"
gcc -c -Wall -o prog.o prog.c && gcc -o prog prog.o || fail "the original does not build"
gcc -c -o prog.inst.o prog.inst.c && gcc -o prog.inst prog.inst.o || fail "the rewritten text does not compile"
[ "$(./prog a b ab)" = "$(./prog.inst a b ab)" ] || fail "the rewritten program behaves differently"
# The checksums in the strings are those of the map.
crcs=$(echo "$crc_line" | awk '{print $2 ":" $3 ":" $4}')
grep -q "coVR:$crcs:0:" prog.inst.c || fail "identification checksums differ from the map's ($crcs)"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "instcc command-line tests passed"
