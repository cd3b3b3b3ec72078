#!/usr/bin/env bash
# Debian's json-simple (a JSON library with a generated lexer and JUnit 4
# tests) built once with javac and once through `spanrun -LEVEL javac -d`;
# the same test classes run with plain java (JUnit's console runner) against
# each and pass alike, and the instrumented run's results give a report
# without mismatches that has a class row for every source's top-level class
# that has code (an interface of abstract methods only has no location: its
# holder class never loads, so no results name its map).
#
#   java_realcode.sh LEVEL        (CW_HOME: the installation tree)
set -uo pipefail
level=${1:?level}
name=java_realcode_json-simple_$level
source "$(dirname "$0")/common.sh"
source "$java_dir/../realcode/projects.sh"
junit=/usr/share/java/junit4.jar
hamcrest=/usr/share/java/hamcrest-core.jar
[[ -f $junit && -f $hamcrest ]] || { echo "SKIP [$name]: no junit4 (Debian package junit4)"; exit 77; }
copy_project json-simple "$work/plain" && copy_project json-simple "$work/cov" ||
  { echo "SKIP [$name]: cannot fetch the Debian source of json-simple"; exit 77; }

# build_and_test TREE JAVAC...: the library into TREE/classes with the given
# compiler command, the tests against it, then JUnit over every test class.
build_and_test() {
  local tree=$1
  shift
  (
    cd "$tree" || exit 1
    mkdir -p classes test-classes
    "$@" -nowarn -encoding UTF-8 -d classes $(find src/main/java -name '*.java' | sort) >build.log 2>&1 ||
      { cat build.log; exit 1; }
    javac -nowarn -encoding UTF-8 -cp "classes:$junit:$hamcrest" -d test-classes \
      $(find src/test/java -name '*.java' | sort) >>build.log 2>&1 || { cat build.log; exit 1; }
    tests=$(cd src/test/java && find . -name '*Test.java' | sed 's#^\./##; s#\.java$##; s#/#.#g' | sort)
    java -cp "$runtime_jar:classes:test-classes:$junit:$hamcrest" org.junit.runner.JUnitCore $tests >test.log 2>&1
    echo "exit $?" >>test.log
  )
}

step "untouched build and tests" build_and_test "$work/plain" javac || finish
grep -q '^OK (' "$work/plain/test.log" || fail "the untouched tests fail: $(tail -n 3 "$work/plain/test.log")"
step "spanrun -$level javac -d classes, and the tests" build_and_test "$work/cov" "$spanrun" -q -$level javac || finish
# JUnit's output without its timing line.
mask() { grep -v '^Time: ' "$1"; }
diff -u <(mask "$work/plain/test.log") <(mask "$work/cov/test.log") >"$work/diff.txt" &&
  pass "the same test results: $(grep '^OK (' "$work/cov/test.log")" ||
  { fail "the instrumented tests print something else"; head -n 20 "$work/diff.txt"; }
[[ ! -e "$work/cov/src/main/java/org/json/simple/java_instr" ]] && pass "java_instr removed" || fail "java_instr left"

cd "$work/cov" || exit 1
[[ -s java.cvr ]] || { fail "no results file java.cvr"; finish; }
step "spreport -objview" "$spreport" "-$level" -nw 60 -objview -func java.cvr || finish
cp "$work/step.out" report.txt
grep -qE "don't match|does not match|Skipping location" report.txt && fail "results that do not match the maps"
missing=0 classes=0
for source in $(find src/main/java -name '*.java' | sort); do
  locations=$(sed -n '/^#num_locs$/{n;p;q}' "$source.cwm")
  (( locations > 0 )) || continue
  classes=$((classes + 1))
  class=$(echo "${source#src/main/java/}" | sed 's#\.java$##; s#/#.#g')
  grep -qE "^   $class +" report.txt || { missing=$((missing + 1)); fail "no class row for $class"; }
done
(( missing == 0 && classes > 10 )) && pass "a class row for each of the $classes sources with code"
grep -q "Method Coverage:" report.txt && pass "method coverage reported" || fail "no method coverage"
finish
