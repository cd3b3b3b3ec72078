#!/usr/bin/env bash
# javac through spanrun, one behaviour per case:
#   inner       inner, anonymous and helper classes go back beside their
#               source; java_instr is removed; the program runs and writes
#               its results
#   classdir    -d classes: the class files stay below classes, nothing is
#               moved beside the sources
#   step        -step-compile compiles each copy on its own, with the same
#               classes as all at once
#   no_remove   -no-remove keeps java_instr with the copies
#   keep_going  a copy javac rejects fails the build without -k; with -k the
#               original command compiles the sources untouched
#   filter      the driver hands every source to jweave with the filter
#               file; jweave copies the excluded one unchanged
#
#   java_driver.sh CASE        (CW_HOME: the installation tree)
set -uo pipefail
case_name=${1:?case}
name=java_driver_$case_name
source "$(dirname "$0")/common.sh"
cd "$work" || exit 1

cat >Outer.java <<'EOS'
public class Outer {
  static class Inner { int twice(int x) { return x > 0 ? 2 * x : 0; } }
  interface Greeter { String greet(String who); }
  public static void main(String[] args) {
    Greeter g = new Greeter() { public String greet(String who) { return "hello " + who; } };
    System.out.println(g.greet(args.length > 0 ? args[0] : "world") + " " + new Inner().twice(Util.half(8)));
  }
}
EOS
cat >Util.java <<'EOS'
class Util {
  static int half(int x) { return x % 2 == 0 ? x / 2 : -1; }
}
EOS

classes_of() {  # the class files in a directory, one per line, sorted
  (cd "$1" && ls -1 -- *.class 2>/dev/null | grep -v '^__spl_' | sort)
}
expected_classes=$'Outer$1.class\nOuter$Greeter.class\nOuter$Inner.class\nOuter.class\nUtil.class'

runs_instrumented() {  # the program's output and its results naming both maps
  local cp=$1
  [[ "$(java -cp "$runtime_jar:$cp" Outer)" == "hello world 8" ]] && pass "the program runs" ||
    fail "the program's output"
  grep -qx "$work/Outer.java.cwm" java.cvr && grep -qx "$work/Util.java.cwm" java.cvr &&
    pass "its results name both maps" || fail "results: $(head -c 300 java.cvr)"
}

case $case_name in
  inner)
    step "spanrun -cdc javac" "$spanrun" -cdc javac Outer.java Util.java || finish
    [[ "$(classes_of .)" == "$expected_classes" ]] && pass "every class file beside its source" ||
      fail "class files: $(classes_of . | tr '\n' ' ')"
    ls __spl_Outer_*.class __spl_Util_*.class >/dev/null 2>&1 && pass "the holder classes too" ||
      fail "no holder classes"
    [[ ! -e java_instr ]] && pass "java_instr removed" || fail "java_instr left: $(ls java_instr)"
    runs_instrumented .
    ;;
  classdir)
    mkdir classes
    step "spanrun javac -d classes" "$spanrun" -v -cdc javac -d classes Outer.java Util.java || finish
    [[ "$(classes_of classes)" == "$expected_classes" ]] && pass "the class files stay below classes" ||
      fail "classes: $(classes_of classes | tr '\n' ' ')"
    [[ -z "$(classes_of .)" ]] && pass "nothing moved beside the sources" || fail "moved: $(classes_of .)"
    grep -q 'Class directory   \[classes\]' step.out && ! grep -q 'Moving' step.out &&
      pass "verbose names the class directory and moves nothing" || fail "verbose output"
    [[ ! -e java_instr ]] && pass "java_instr removed" || fail "java_instr left"
    runs_instrumented classes
    ;;
  step)
    step "spanrun -step-compile javac" "$spanrun" -v -step-compile -mcc javac Outer.java Util.java || finish
    grep -q 'Compiling         \[Outer.java\]' step.out && grep -q 'Compiling         \[Util.java\]' step.out &&
      pass "one compile per file" || fail "compiles: $(grep Compiling step.out)"
    [[ "$(classes_of .)" == "$expected_classes" ]] && pass "every class file beside its source" ||
      fail "class files: $(classes_of . | tr '\n' ' ')"
    runs_instrumented .
    ;;
  no_remove)
    step "spanrun -no-remove javac" "$spanrun" -no-remove javac Outer.java Util.java || finish
    [[ -f java_instr/Outer.java && -f java_instr/Util.java && -f java_instr/Outer\$Inner.class ]] &&
      pass "java_instr kept with the copies and their classes" || fail "java_instr: $(ls java_instr 2>&1)"
    grep -q '__spl_Outer_' java_instr/Outer.java && pass "the copy is instrumented" || fail "copy not instrumented"
    ;;
  keep_going)
    # A loop on a constant that is not the literal true: javac's reachability
    # rules accept the original, not the copy whose condition is a call.
    cat >Loop.java <<'EOS'
class Loop {
  static final boolean FOREVER = true;
  static int spin() { while (FOREVER) { return 1; } }
}
EOS
    "$spanrun" -cdc javac Loop.java 2>err.txt
    code=$?
    [[ $code -eq 1 ]] && grep -q "spanrun error: Compile command failed: Command exited with code 1" err.txt &&
      pass "without -k the build fails with the compile's failure" || { fail "without -k: exit $code"; cat err.txt; }
    [[ ! -e Loop.class ]] || fail "Loop.class written without -k"
    step "with -k" "$spanrun" -k -cdc javac Loop.java || finish
    grep -q "Instrumentation failed, so executing original command" step.out &&
      pass "-k says it runs the original command" || fail "no -k warning"
    [[ -f Loop.class ]] && ! grep -q '__spl_' Loop.class && pass "the original command wrote Loop.class" ||
      fail "no untouched Loop.class"
    [[ ! -e java_instr ]] && pass "java_instr removed" || fail "java_instr left"
    ;;
  filter)
    echo "EXCLUDE *Util.java" >myfilter
    step "spanrun -filter javac" "$spanrun" -v -filter myfilter javac Outer.java Util.java || finish
    grep -q "Instrumenting     \[Util.java\]" step.out && ! grep -q "filtered from instrumentation" step.out &&
      pass "the driver hands the excluded source to jweave" || fail "driver consulted the filter"
    [[ -e Outer.java.cwm && ! -e Util.java.cwm ]] && pass "only the included source has a map" ||
      fail "maps: $(ls ./*.cwm 2>&1)"
    [[ "$(java -cp "$runtime_jar:." Outer)" == "hello world 8" ]] && pass "the program runs" || fail "program"
    grep -qx "$work/Outer.java.cwm" java.cvr && ! grep -q "Util.java.cwm" java.cvr &&
      pass "results for the included source only" || fail "results: $(cat java.cvr)"
    ;;
  *)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
finish
