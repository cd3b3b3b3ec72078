#!/usr/bin/env bash
# The Java run-time classes' results as exact text: a small program built at
# -mcc run once (counts, kinds and condition rows as worked out by hand),
# then a run ended by System.exit appends its own run; and four JVMs ending
# at once append four whole runs to one results file.
#
#   java_results.sh        (CW_HOME: the installation tree)
set -uo pipefail
name=java_results
source "$(dirname "$0")/common.sh"
cd "$work" || exit 1
: >filter

cat >Tiny.java <<'EOS'
class Tiny {
  static int f(int x) { return x > 1 && x < 5 ? 1 : 0; }
  public static void main(String[] args) {
    f(0); f(3); f(9);
    if (args.length > 0) System.exit(2);
  }
}
EOS
step "jweave -mcc" "$jweave" -mcc Tiny.java java_instr/Tiny.java filter || finish
step "javac" javac -cp "$runtime_jar" -d classes java_instr/Tiny.java || finish
map=$work/Tiny.java.cwm

# Locations: f's entry 0, its decision 1 with conditions 2 (x > 1) and 3
# (x < 5); main's entry 4, its decision 5 with condition 6. f(0) sees the
# row F X, f(3) T T, f(9) T F; rows are written 1 true, 2 false, 0 not
# evaluated, in byte order.
# tiny_run MAIN_DECISION_LINES: the text of one run, main's decision as given.
tiny_run() {
  printf '%s\n' JavaCovRes "$map" "Tiny.java 7" "0 7 3 0" "1 12 1 2" "2 3" 111220 "2 5 2 1" "3 5 1 1" "4 7 1 0" "$@"
}
step "a run" java -cp "$runtime_jar:classes" Tiny
tiny_run "5 12 0 1" "1 1" 2 "6 5 0 1" >expected
same "results of one run" expected java.cvr

# System.exit(2) ends the second run: its results are appended all the same.
java -cp "$runtime_jar:classes" Tiny now
code=$?
[[ $code -eq 2 ]] && pass "the program's exit status stays 2" || fail "exit status $code"
tiny_run "5 12 1 0" "1 1" 1 "6 5 1 0" >>expected
same "a run ended by System.exit appends its results" expected java.cvr

# A source beside Tiny's whose class never loads gets a block without data,
# so that reports list it as never run; a map whose source is gone does not.
printf 'class Idle {\n  static int g(int x) { return x > 0 ? 1 : 0; }\n}\n' >Idle.java
step "jweave -mcc Idle" "$jweave" -mcc Idle.java java_instr/Idle.java filter
cp Idle.java.cwm Gone.java.cwm
rm -f java.cvr
java -cp "$runtime_jar:classes" Tiny
[[ "$(tail -n 2 java.cvr)" == "$(printf '%s\n%s' "$work/Idle.java.cwm" "Idle.java 3")" ]] &&
  pass "a block without data for a map beside, whose class never loaded" || fail "tail: $(tail -n 3 java.cvr)"
grep -q Gone java.cvr && fail "a block for a map without its source"
rm -f Idle.java.cwm Gone.java.cwm

# The results file's place: the system property, relative to CW_RESDIR.
mkdir resdir
CW_RESDIR=$work/resdir java -Dspanlight.results=tiny.cvr -cp "$runtime_jar:classes" Tiny
[[ -s resdir/tiny.cvr ]] && pass "spanlight.results in CW_RESDIR" || fail "no resdir/tiny.cvr"

# Four JVMs at once: a program whose results are long (many locations
# reached) so that the writes would interleave without the file lock.
{
  echo "class Many {"
  for i in $(seq 1 400); do echo "  static int m$i(int x) { return x > $i ? 1 : 0; }"; done
  echo "  public static void main(String[] a) throws Exception {"
  echo "    long wait = Long.parseLong(a[0]) - System.currentTimeMillis();"
  echo "    Thread.sleep(Math.max(0, wait));"
  for i in $(seq 1 400); do echo "    m$i($i);"; done
  echo "  }"
  echo "}"
} >Many.java
step "jweave Many" "$jweave" -cdc Many.java java_instr/Many.java filter || finish
step "javac Many" javac -cp "$runtime_jar" -d classes java_instr/Many.java || finish
rm -f java.cvr
step "one run of Many" java -cp "$runtime_jar:classes" Many 0
mv java.cvr one.cvr
start=$(( $(date +%s%3N) + 1500 ))
for i in 1 2 3 4; do
  # Each sleeps until the same moment, then all end together.
  java -cp "$runtime_jar:classes" Many $start &
done
wait
cat one.cvr one.cvr one.cvr one.cvr >four.cvr
same "four JVMs append four whole runs" four.cvr java.cvr
finish
