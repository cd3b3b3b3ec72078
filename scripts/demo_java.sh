#!/usr/bin/env bash
# The Java sample, end to end: builds examples/java through
# `spanrun -mcc javac`, runs its tests (the instrumented classes with
# lib/spanrun.jar on the class path) and prints the coverage report by
# method, by class and by line.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
export CW_HOME="$build/home"
export PATH="$CW_HOME/bin:$PATH"
unset CW_RESDIR

demo="$build/demo-java"
rm -rf "$demo"
mkdir -p "$demo"
cp -a "$top/examples/java/." "$demo/"
cd "$demo"

echo "== building the Java sample through spanrun (-mcc)"
spanrun -mcc javac -g *.java
echo
echo "== running its tests"
CLASSPATH="$CW_HOME/lib/spanrun.jar:." ./run_tests.sh
echo
echo "== spreport -mcc -nw 36 -func java.cvr"
spreport -mcc -nw 36 -func java.cvr
echo
echo "== spreport -mt -nw 36 -objview -func java.cvr"
spreport -mt -nw 36 -objview -func java.cvr
echo
echo "== spreport -mcc -nw 36 -line java.cvr"
spreport -mcc -nw 36 -line java.cvr
