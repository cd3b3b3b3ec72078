#!/usr/bin/env bash
# Runs the sample program on its test inputs, each run's output and exit
# status after its arguments. The class path comes from the caller, e.g.
#   CLASSPATH="$CW_HOME/lib/spanrun.jar:." ./run_tests.sh
set -u
run() {
  echo "\$ java Main $*"
  java Main "$@"
  echo "(exit $?)"
}
run "circle 2" "rect 3 4" "square 2" "hexagon 1" "rect x"
run
run "circle 3"
run "rect 1 2" "circle 1"
