#!/usr/bin/env bash
# A small autotools project with a libtool shared library that exports its
# symbols by libtool's -export-symbols-regex, configured as a new user
# would, ./configure CC="spanrun -LEVEL gcc", then make and make check:
# libtool's check of its nm pipe passes, its link of the shared library
# (which copies the -m... and -q... words of the compiler command) works,
# the library exports only what the regex names, and the test program
# writes results for itself and the library.
#
#   libtool_levels.sh "LEVEL [OPTION...]"    (CW_HOME: the installation)
set -uo pipefail
read -ra options <<<"$1"
name="libtool ${options[*]}"
# shellcheck source=../e2e_common.sh
source "$(dirname "$0")/../e2e_common.sh"
for tool in gcc autoreconf libtoolize make nm; do command -v $tool >/dev/null || skip "no $tool"; done
cd "$work" || exit 1

cat > configure.ac <<'EOS'
AC_INIT([tiny], [1])
AM_INIT_AUTOMAKE([foreign])
AC_PROG_CC
LT_INIT
AC_CONFIG_FILES([Makefile])
AC_OUTPUT
EOS
cat > Makefile.am <<'EOS'
lib_LTLIBRARIES = libtiny.la
libtiny_la_SOURCES = tiny.c helper.c
libtiny_la_LDFLAGS = -export-symbols-regex '^tiny_'
check_PROGRAMS = tinytest
tinytest_LDADD = libtiny.la
TESTS = tinytest
EOS
cat > tiny.c <<'EOS'
int helper_twice(int);
int tiny_count(const char *s)
{
    int n = 0;
    for (; *s; s++)
        if (*s == 'a' || *s == 'b')
            n++;
    return helper_twice(n);
}
EOS
printf 'int helper_twice(int x) { return x > 0 ? 2 * x : 0; }\n' > helper.c
cat > tinytest.c <<'EOS'
int tiny_count(const char *);
int main(void) { return tiny_count("abcab") == 8 ? 0 : 1; }
EOS

autoreconf -fi >autoreconf.log 2>&1 || { tail autoreconf.log; skip "autoreconf failed"; }
if ! ./configure CC="$spanrun -q ${options[*]} gcc" >configure.log 2>&1; then
  fail "configure"
  tail -n 20 configure.log
  finish
fi
grep -q '^checking command to parse .*nm.* output from .* object\.\.\. ok$' configure.log ||
  fail "libtool's check of its nm pipe: $(grep 'command to parse' configure.log)"
make >make.log 2>&1 || { fail "make"; grep -n "rror" make.log | tail -n 20; }
make check >check.log 2>&1 || { fail "make check"; tail -n 30 check.log; cat test-suite.log 2>/dev/null | tail -n 20; }
grep -q '^# PASS: *1$' check.log || fail "tinytest did not pass: $(grep '^# ' check.log)"
exported=$(nm -D --defined-only .libs/libtiny.so | awk '{print $3}' | grep -v '^tiny_' || true)
[[ -z "$exported" ]] || fail "exported beyond the regex: $exported"
[[ -s .libs/libtiny.so.0.0.0_dll.mmp ]] || fail "no master map of the library: $(ls .libs)"
[[ -s tinytest.cvr && -s libtiny.so.0.0.0_dll.cvr ]] || fail "results files of the test and the library: $(ls ./*.cvr)"

finish
