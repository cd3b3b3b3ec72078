#!/usr/bin/env bash
# The Java sample (examples/java: an interface with a default method, nested
# and inner classes, a checked exception, a switch statement and a switch
# expression, lambdas) built through `spanrun -LEVEL javac`, run on its test
# inputs with the same output as its untouched build, and reported. The
# figures were worked out by hand from the runs (examples/java/run_tests.sh):
#
# methods: 12, of which the two private constructors Main() and Shapes()
#   never run: 10 of 12, 83.33
# branch items (a decision 2, a case or catch 1, a method without any
#   other location 1; isSquare's && lies in a return value, no decision):
#   size() 2/2; Shapes 11/12 (Shapes() 0/1, the other six methods 6/6,
#   parse's four cases and its catch 5/5); Main 7/9 (Main() 0/1, describe's
#   cases 2/3 (no "figure") and its ?: 2/2, main's catch 1/1 and its if
#   2/2): 20 of 23, 86.96
# condition/decision items (a decision with n conditions 2n+2): size()
#   4/4; Shapes 11/12; Main 15/17 (describe 6/7, main's if with its three
#   conditions 8/8 and its catch 1/1): 30 of 33, 90.91
# multiple-condition cases: size() 2/2; Shapes 11/12; Main 9/12 (describe
#   4/5, main's if saw T F F, F X T, T T X and F X F, not T F T, and its
#   catch: 5/6): 22 of 26, 84.62
#
#   java_program.sh LEVEL        (fc, bc, cdc or mcc; CW_HOME: the installation tree)
set -uo pipefail
level=${1:?level}
name=java_program_$level
source "$(dirname "$0")/common.sh"
sample=$(cd "$java_dir/../../../examples/java" && pwd)

mkdir "$work/plain" "$work/spanrun"
cp "$sample"/* "$work/plain/"
cp "$sample"/* "$work/spanrun/"
cd "$work/plain" && step "javac untouched" javac -g ./*.java || finish
CLASSPATH=. ./run_tests.sh >../plain.out 2>&1
cd "$work/spanrun" && step "spanrun -$level javac" "$spanrun" -$level javac -g ./*.java || finish
CLASSPATH="$runtime_jar:." ./run_tests.sh >../spanrun.out 2>&1
same "the same output as the untouched build" ../plain.out ../spanrun.out

report=(-nw 36)
case $level in
  fc) report_level=-mt ;;
  *) report_level=-$level ;;
esac
step "spreport $report_level -func" "$spreport" "$report_level" "${report[@]}" -func java.cvr || finish
sed 's/ *$//' "$work/step.out" >func.txt

# expect_line WHAT LINE: LINE is in the function report (trailing blanks left out).
expect_line() {
  grep -qxF -- "$2" func.txt && pass "$1" || { fail "$1: no line '$2'"; sed 's/^/    /' func.txt | head -60; }
}
expect_line "method coverage 83.33" "   Method Coverage:  83.33"
[[ $level != fc ]] && expect_line "branch coverage 86.96" "   Branch Coverage:    86.96"
[[ $level == cdc || $level == mcc ]] && expect_line "C/D coverage 90.91" "   C/D Coverage:       90.91"
[[ $level == mcc ]] && expect_line "multiple-condition coverage 84.62" "   Mult-Cd Coverage:   84.62"
[[ $level == fc ]] && grep -q "Branch Coverage" func.txt && fail "branch coverage without branch data"

case $level in
  fc)
    expect_line "the title says Method" "Method Coverage results for 'java.cvr'."
    expect_line "Main() never ran" "$(printf '      %-36s  %s' 'Main.Main()' '-')"
    expect_line "main ran" "$(printf '      %-36s  %s' 'Main.main(String[])' 'H')"
    ;;
  bc)
    expect_line "describe 4 of 5" "$(printf '      %-36s  %s' 'Main.describe(Shape)' ' 80.00')"
    expect_line "Shapes.java 11 of 12" "$(printf '   %-36s  %s' 'Shapes.java' ' 91.67')"
    ;;
  cdc)
    expect_line "describe 6 of 7" "$(printf '      %-36s  %s' 'Main.describe(Shape)' ' 85.71')"
    expect_line "isSquare, without locations, entered: 1 of 1" "$(printf '      %-36s  %s' 'Shapes.Rect.isSquare()' '100.00')"
    ;;
  mcc)
    expect_line "main's if 4 of 5 cases (with its catch, 5 of 6)" \
      "$(printf '      %-36s  %s' 'Main.main(String[])' ' 83.33')"
    # main's if, as a table: the case T F T was never seen.
    step "spreport -mcc -line" "$spreport" -mcc "${report[@]}" -line java.cvr
    awk '/Main.main\(String\[\]\)/ {on = 1} on && /Branch 31:/ {p = 1} p && NF == 0 {exit} p' "$work/step.out" >table.txt
    cat >expected_table.txt <<'EOT'
         Branch 31:                               80.00
            Cond1   Cond2   Cond3   | Hit
            ------  ------  ------  | ---
            T       F       F       |  H
            F       X       F       |  H
            T       F       T       |  -
            F       X       T       |  H
            T       T       X       |  H
EOT
    # Compared with runs of blanks squeezed: the cells' widths are the report's concern.
    sed -i 's/[[:space:]]*$//; s/  */ /g' table.txt expected_table.txt
    head -n 8 table.txt >table8.txt
    same "main's if table" expected_table.txt table8.txt
    ;;
esac

# Class view: a row for every class, its methods below it.
step "spreport -objview" "$spreport" "$report_level" "${report[@]}" -objview -func java.cvr
for class in Main Shape Shapes Shapes.BadShape Shapes.Circle Shapes.Rect; do
  grep -qE "^   $class +" "$work/step.out" && pass "class row $class" || fail "no class row $class"
done
finish
