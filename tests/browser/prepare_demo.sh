#!/usr/bin/env bash
# Builds the sample calculator through spanrun (-mcc -met) into $1 and runs
# it to leave the results files the browser tests open:
#   calc/calc.cvr           every test run (what the demo reports)
#   calc/part/calc.cvr      one run; calc/more/calc.cvr another run;
#   calc/both/calc.cvr      those two runs together (what merging gives)
#   moved/calc.cvr          results whose master map moved to moved/maps/
#   old.cvr                 results of an earlier build of stale/
#   shapes/shapes.cvr       our C++ test program (classes for the class view and the HTML pages)
set -euo pipefail
src=$(cd "$(dirname "$0")/../../examples/calc" && pwd)
out=$1
: "${CW_HOME:?CW_HOME must name the installation tree}"
export PATH="$CW_HOME/bin:$PATH"
unset CW_RESDIR
rm -rf "$out"
mkdir -p "$out"

build() {  # folder
  cp -a "$src/." "$1/"
  make -s -C "$1" CC="spanrun -mcc -met gcc" >/dev/null 2>&1
}

mkdir -p "$out/calc"
build "$out/calc"
cd "$out/calc"
./run_tests.sh ./calc >/dev/null 2>&1
mkdir -p part more both
CW_RESDIR=part ./calc "1 + 2 * 3" >/dev/null 2>&1 || true
CW_RESDIR=more ./calc -r "3 4 + 2 *" "5 0 %" >/dev/null 2>&1 || true
CW_RESDIR=both ./calc "1 + 2 * 3" >/dev/null 2>&1 || true
CW_RESDIR=both ./calc -r "3 4 + 2 *" "5 0 %" >/dev/null 2>&1 || true

mkdir -p "$out/moved"
build "$out/moved"
(cd "$out/moved" && ./calc "2 ^ 3" >/dev/null 2>&1 || true)
mkdir -p "$out/moved/maps"
mv "$out/moved/calc.mmp" "$out/moved/maps/calc.mmp"

mkdir -p "$out/stale"
build "$out/stale"
(cd "$out/stale" && ./calc "2 ^ 3" >/dev/null 2>&1 || true; mv calc.cvr ../old.cvr)
sleep 1  # the next link's time stamp differs
make -s -C "$out/stale" clean >/dev/null 2>&1
build "$out/stale"
mkdir -p "$out/shapes"
cp -a "$(dirname "$src")/../tests/e2e/cxx/program/." "$out/shapes/"
(cd "$out/shapes" &&
 for f in geometry.cpp main.cpp; do spanrun -q -mcc -met g++ -std=c++98 -O2 -c "$f"; done &&
 spanrun -q -mcc -met g++ -o shapes geometry.o main.o && ./shapes) >/dev/null 2>&1
ls "$out/shapes/shapes.cvr" "$out/calc/calc.cvr" "$out/calc/part/calc.cvr" "$out/calc/more/calc.cvr" "$out/moved/calc.cvr" "$out/old.cvr" >/dev/null
