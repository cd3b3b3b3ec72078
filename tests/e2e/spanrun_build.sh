#!/usr/bin/env bash
# Real projects built through spanrun with their own build systems, beside
# an untouched build of the same sources with the same compiler:
#   zlib        ./configure && make -j2 all all64; tests: make test test64
#   zlib-cmake  CMake with CMAKE_C_COMPILER_LAUNCHER and
#               CMAKE_C_LINKER_LAUNCHER; tests: example, example64, minigzip
#   lua5.4      Debian's makefile (libtool, generated as Debian's rules do,
#               from debian/configure.ac), objects -j2, links serially;
#               tests: the realcode lua scripts
#   bzip2       its makefile, make -j2; tests: make test
# Both builds must succeed and their tests print the same; every program and
# shared library of the instrumented build has its master map, its runs
# write results files, and a further run appends to one of them.
#
#   spanrun_build.sh PROJECT LEVEL [COMPILER]     (CW_HOME: the installation)
# Exits 77 when the compiler, a build tool or the sources are not there;
# 1 when even the untouched build fails.
set -uo pipefail
project=$1
level=$2
compiler=${3:-gcc}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=realcode/projects.sh
source "$here/realcode/projects.sh"
: "${CW_HOME:?CW_HOME must name the installation tree}"
spanrun=$CW_HOME/bin/spanrun
unset CW_RESDIR CW_VERBOSE

skip() {
  echo "SKIP: $*"
  exit 77
}
command -v "$compiler" >/dev/null || skip "no $compiler"
case $compiler in
  gcc) cxx=g++ ;;
  clang) cxx=clang++ ;;
  *) cxx=c++ ;;
esac
case $project in
  zlib-cmake) command -v cmake >/dev/null || skip "no cmake" ;;
  lua5.4) command -v autoreconf >/dev/null && command -v libtoolize >/dev/null || skip "no autoreconf or libtoolize" ;;
esac
source_package=${project%-cmake}
fetch_project "$source_package" >/dev/null || skip "cannot fetch the sources of $source_package"

work=$(mktemp -d "${TMPDIR:-/tmp}/spanrun-realcode.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/results"
# A one-word compiler for build tools that cut the compiler command into a
# program and its flags (libtool).
printf '#!/bin/sh\nexec "%s" -q -%s %s "$@"\n' "$spanrun" "$level" "$compiler" >"$work/bin/spanrun-cc"
chmod +x "$work/bin/spanrun-cc"
failures=0
fail() {
  echo "FAIL [$project -$level $compiler]: $*"
  failures=$((failures + 1))
}

# build MODE DIR: MODE is plain or cov; output in DIR.log.
build() {
  local mode=$1 dir=$2 cc
  if [[ $mode == plain ]]; then cc=$compiler; else cc="$spanrun -q -$level $compiler"; fi
  case $project in
    zlib)
      (cd "$dir" && CC="$cc" ./configure && make -j2 all all64)
      ;;
    zlib-cmake)
      local launch=()
      [[ $mode == cov ]] && launch=("-DCMAKE_C_COMPILER_LAUNCHER=$spanrun;-q;-$level"
                                     "-DCMAKE_C_LINKER_LAUNCHER=$spanrun;-q;-$level")
      # Debian's source leaves out win32/, whose resource file the CMake file
      # names (and uses only on Windows).
      mkdir -p "$dir/win32" && touch "$dir/win32/zlib1.rc" &&
      cmake -S "$dir" -B "$dir/build" -DCMAKE_C_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=Release "${launch[@]}" &&
        cmake --build "$dir/build" -j2
      ;;
    lua5.4)
      [[ $mode == cov ]] && cc=$work/bin/spanrun-cc
      (
        cd "$dir" || exit 1
        printf '#ifndef _LUA_DEB_MULTIARCH_\n#define _LUA_DEB_MULTIARCH_\n#define DEB_HOST_MULTIARCH "%s"\n#endif\n' \
          "$(gcc -print-multiarch)" >src/lua5.4-deb-multiarch.h
        mkdir -p debian/libtool && cp debian/configure.ac debian/libtool/ &&
          (cd debian/libtool && LIBTOOLIZE='libtoolize -i' autoreconf -f -i && CC="$cc" CXX=$cxx ./configure) &&
          # The objects in parallel, the links serially: one rule of the
          # makefile links both libraries and names both as its targets, so
          # make -j runs it twice at once over the same files.
          make -C src -j2 o SYSCFLAGS="-DLUA_USE_LINUX" V=5.4 LIBTOOL="$dir/debian/libtool/libtool --quiet" \
            CC="$cc -std=gnu99" CXX=$cxx &&
          make -C src linux-noreadline V=5.4 LIBTOOL="$dir/debian/libtool/libtool --quiet" \
            CC="$cc -std=gnu99" CXX=$cxx &&
          ln -sf lua5.4 src/lua
      )
      ;;
    bzip2)
      (cd "$dir" && make -j2 CC="$cc" libbz2.a bzip2 bzip2recover)
      ;;
  esac
}

# run_tests DIR: the project's own tests; their output on stdout.
run_tests() {
  local dir=$1
  case $project in
    zlib) (cd "$dir" && make -s test test64 2>&1) ;;
    zlib-cmake)
      (
        cd "$dir/build" || exit 1
        ./example tmp_example && ./example64 tmp_example64
        printf 'hello world, %s\n' {1..200} >text
        ./minigzip <text | ./minigzip -d | cmp - text && echo "minigzip round trip"
        ./minigzip64 <text | ./minigzip64 -d | cmp - text && echo "minigzip64 round trip"
      ) 2>&1
      ;;
    *) test_project "$project" "$dir" 2>&1 ;;
  esac
}

# The programs and shared libraries the build makes, and one program with
# the arguments of a further run.
case $project in
  zlib) products=(example minigzip examplesh minigzipsh example64 minigzip64 libz.so.1.2.13); again=(./example) ;;
  zlib-cmake) products=(build/example build/minigzip build/example64 build/minigzip64 build/libz.so.1.2.13)
    again=(build/example) ;;
  lua5.4) products=(src/lua5.4 src/luac5.4 src/.libs/liblua5.4.so.0.0.0); again=(src/lua5.4 -e 'print(1)') ;;
  bzip2) products=(bzip2 bzip2recover libbz2.so.1.0.4); again=(./bzip2 -h) ;;
esac

copy_project "$source_package" "$work/plain" && copy_project "$source_package" "$work/cov" || fail "copy"
# The tools were checked above: a failing untouched build is a fault of the
# test (a race in it shows here first), not a missing tool.
build plain "$work/plain" >"$work/plain.log" 2>&1 || { tail -n 30 "$work/plain.log"; echo "FAIL: the untouched build fails"; exit 1; }
if ! build cov "$work/cov" >"$work/cov.log" 2>&1; then
  fail "the build through spanrun failed"
  grep -n "spanrun\|rror" "$work/cov.log" | tail -n 30
  exit 1
fi
grep "spanrun" "$work/cov.log" | head -n 20

run_tests "$work/plain" >"$work/plain.out"
plain_status=$?
CW_RESDIR=$work/results run_tests "$work/cov" >"$work/cov.out"
cov_status=$?
[[ $plain_status -eq $cov_status ]] || fail "tests exited with $cov_status, untouched with $plain_status"
diff -u "$work/plain.out" "$work/cov.out" || fail "test output differs from the untouched build's"

for product in "${products[@]}"; do
  [[ -e $work/cov/$product ]] || { fail "no $product"; continue; }
  mmp=$work/cov/$product.mmp
  [[ $product == *.so* ]] && mmp=$work/cov/${product}_dll.mmp
  [[ -s $mmp ]] || fail "no master map $mmp"
  head -n 1 "$mmp" | grep -q '^MMPCovRes 0 4 [0-9]*$' || fail "$mmp: bad header"
done
shopt -s nullglob
results=("$work"/results/*.cvr)
(( ${#results[@]} > 0 )) || fail "the tests wrote no results file"
echo "results files: $(cd "$work/results" && echo *.cvr)"
# A further run appends to its program's results file.
cvr=$work/results/$(basename "${again[0]}").cvr
before=$(stat -c %s "$cvr" 2>/dev/null || echo 0)
(cd "$work/cov" && CW_RESDIR=$work/results "${again[@]}" >/dev/null 2>&1)
after=$(stat -c %s "$cvr" 2>/dev/null || echo 0)
(( after > before )) || fail "a further run of ${again[0]} appended nothing to $cvr ($before -> $after bytes)"
"$CW_HOME/bin/spreport" -fc -mod "$cvr" >"$work/report.txt" 2>&1 || { fail "spreport $cvr"; cat "$work/report.txt"; }
grep -A3 "Summary" "$work/report.txt"

if [[ $failures -ne 0 ]]; then
  echo "$project -$level $compiler: $failures failure(s)"
  exit 1
fi
echo "$project -$level $compiler: passed"
