#!/usr/bin/env bash
# The main job, end to end: builds the sample calculator through spanrun at
# multiple-condition coverage with static metrics, runs its tests, and prints
# the coverage report by function and by line.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
export CW_HOME="$build/home"
export PATH="$CW_HOME/bin:$PATH"
unset CW_RESDIR

demo="$build/demo"
rm -rf "$demo"
mkdir -p "$demo"
cp -a "$top/examples/calc/." "$demo/"
cd "$demo"

echo "== building the sample program through spanrun (-mcc -met)"
make --no-print-directory CC="spanrun -mcc -met gcc"
echo
echo "== running its tests"
./run_tests.sh ./calc >run.log 2>&1
cat run.log
echo
echo "== spreport -func calc.cvr"
spreport -mcc -func calc.cvr
echo
echo "== spreport -line calc.cvr"
spreport -mcc -line calc.cvr
echo
echo "== spreport -mcc -htmldir html -lcov calc.info -cobertura calc.xml -json calc.json calc.cvr"
spreport -mcc -htmldir html -lcov calc.info -cobertura calc.xml -json calc.json calc.cvr
echo "open $demo/html/index.html; calc.info, calc.xml and calc.json are in $demo"
echo "== to browse these results: cd $demo && CW_HOME=$CW_HOME spbrowse calc.cvr"
