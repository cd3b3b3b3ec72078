#!/usr/bin/env bash
# Tests of libspanrun: small programs that call the probes as instrumented
# code does are linked with an offset module (make_covmap) and the library,
# run, and their results files read back (cvrdump).
#
#   runtime_test.sh CASE
#
# Environment: SPANRUN_LIB, MAKE_COVMAP, CVRDUMP, FIXTURES, RUNTIME_INCLUDE,
# CC, CXX.
set -uo pipefail
: "${SPANRUN_LIB:?}" "${MAKE_COVMAP:?}" "${CVRDUMP:?}" "${FIXTURES:?}" "${RUNTIME_INCLUDE:?}"
CC=${CC:-cc}
CXX=${CXX:-c++}
unset CW_VERBOSE CW_RESDIR

work=$(mktemp -d "${TMPDIR:-/tmp}/spanrun-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
here=$(pwd -P)  # as the programs see their directory
ulimit -c 0

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# map NAME OFFSET_VARIABLE LOCATIONS [MCC_TABLE_SIZE]: the header of a
# module map, which is what the offset module needs.
map() {
  printf '#module_name\n%s.c\n#crcs\n-1 00000000 00000000 00000000\n#num_locs\n%s\n#mcctablesize\n%s\n#offsetvar\n%s\n#language\nC\n#coverages\nmcc\n#includes\n#mainfile\n#functions\n' \
    "$1" "$3" "${4:-0}" "$2" > "$1.cwm"
}

# build PROGRAM "SOURCES" "MAPS" [make_covmap options]: compiles the
# fixtures, writes and compiles the offset module of the maps' modules and
# links PROGRAM with libspanrun.a. Results go to PROGRAM.cvr.
build() {
  local program=$1 sources=$2 maps=$3 s
  shift 3
  "$MAKE_COVMAP" --build-time 1700000000 --mmp "/spanlight/test/$program.mmp" "$@" \
    "_covmap_$program.c" $maps || fail "make_covmap for $program"
  local objects=()
  for s in $sources; do
    case $s in
      *.cpp) "$CXX" -O2 -Wall -c -I"$FIXTURES" -I"$RUNTIME_INCLUDE" "$FIXTURES/$s" -o "${s%.*}.o" ;;
      *) "$CC" -O2 -Wall -c -I"$FIXTURES" -I"$RUNTIME_INCLUDE" "$FIXTURES/$s" -o "${s%.*}.o" ;;
    esac || fail "compiling $s"
    objects+=("${s%.*}.o")
  done
  "$CC" -c "_covmap_$program.c" -o "_covmap_$program.o" || fail "compiling the offset module of $program"
  "$CXX" -o "$program" "${objects[@]}" "_covmap_$program.o" $link_extra "$SPANRUN_LIB" -pthread ||
    fail "linking $program"
}
link_extra=

# The keys of a results file as text; run numbers (process ids) dropped.
dump() {
  "$CVRDUMP" "$@" > dump.raw || fail "cvrdump $* stopped with status $?"
  sed 's/^run [0-9]*$/run/' dump.raw
}

# expect_same WHAT EXPECTED_FILE ACTUAL_FILE
expect_same() {
  diff -u "$2" "$3" >&2 || fail "$1 differs from what was expected"
}

header() {
  printf 'run\nmode 2\nstring /spanlight/test/%s.mmp\ntimestamp 1700000000\n' "$1"
}

# Fixtures whose results must be exactly those written beside them.
case_fixture() {
  local name=$1
  case $name in
    flow) map alib cov0alib 19; map zmain cov0zmain 25
          build flow "flow_alib.c flow_zmain.c" "zmain.cwm alib.cwm" ;;
    mcc) map mcc cov0mcc 111 2220; build mcc mcc.c mcc.cwm ;;
    catch) map catch cov0catch 19 10; build catch catch.cpp catch.cwm ;;
    *) fail "no fixture $name" ;;
  esac
  ./"$name" > out.txt 2> err.txt || fail "$name exited with status $?"
  [[ -s err.txt ]] && fail "$name wrote to standard error: $(cat err.txt)"
  { cat out.txt; echo --; dump "$name.cvr"; } > actual.txt
  expect_same "$name's output and results" "$FIXTURES/$name.expected" actual.txt
}

# CW_VERBOSE: one line per results file written, and the messages of what
# could not be recorded; nothing on standard output.
case_verbose() {
  map mcc cov0mcc 111 2220
  build mcc mcc.c mcc.cwm
  CW_VERBOSE=1 ./mcc > out.txt 2> err.txt || fail "mcc exited with status $?"
  sed -n '1,/^--$/p' "$FIXTURES/mcc.expected" | sed '$d' > expected_out.txt
  expect_same "standard output" expected_out.txt out.txt
  printf '%s\n' \
    "spanrun: decision at location 74: more conditions than a row holds (32); its condition combinations are not recorded" \
    "spanrun: results written to \`$here/mcc.cvr'" > expected_err.txt
  expect_same "standard error" expected_err.txt err.txt
  # An empty value counts as set.
  rm -f mcc.cvr
  CW_VERBOSE= ./mcc > /dev/null 2> err.txt || fail "mcc exited with status $?"
  [[ $(wc -l < err.txt) == 2 ]] || fail "CW_VERBOSE set to nothing: $(cat err.txt)"
}

# CW_RESDIR names the directory of the results file; without it the
# current directory holds it.
case_resdir() {
  map crash cov0crash 4
  build crash crash.c crash.cwm
  mkdir -p results
  for dir in "$work/results" "$work/results/"; do
    rm -f results/crash.cvr crash.cvr
    CW_RESDIR=$dir ./crash > /dev/null 2>&1 || fail "crash exited with status $?"
    [[ -f results/crash.cvr ]] || fail "no results file in CW_RESDIR=$dir"
    [[ -e crash.cvr ]] && fail "a results file in the current directory with CW_RESDIR=$dir"
  done
  rm -f results/crash.cvr
  (cd results && ../crash > /dev/null 2>&1) || fail "crash exited with status $?"
  [[ -f results/crash.cvr ]] || fail "no results file in the current directory"
  CW_RESDIR= ./crash > /dev/null 2>&1 || fail "crash exited with status $?"
  [[ -f crash.cvr ]] || fail "CW_RESDIR set to nothing: no results file in the current directory"
  # The directory is the one the program started in, also for a relative
  # CW_RESDIR, when the program changes its directory.
  mkdir -p elsewhere/results
  rm -f crash.cvr results/crash.cvr
  ./crash chdir elsewhere > /dev/null 2>&1 || fail "crash exited with status $?"
  [[ -f crash.cvr ]] || fail "no results file where the program started"
  CW_RESDIR=results ./crash chdir elsewhere > /dev/null 2>&1 || fail "crash exited with status $?"
  [[ -f results/crash.cvr ]] || fail "no results file in CW_RESDIR relative to where the program started"
  [[ -n $(find elsewhere -name crash.cvr) ]] && fail "a results file where the program went"
  return 0
}

# A results file that cannot be written: silent, the exit status the
# program's own; under CW_VERBOSE one line that says why.
case_unwritable() {
  map crash cov0crash 4
  build crash crash.c crash.cwm
  mkdir -p taken/crash.cvr
  local dir status
  for dir in "$work/missing/dir" "$work/taken"; do
    CW_RESDIR=$dir ./crash exit 7 > out.txt 2> err.txt
    status=$?
    [[ $status == 7 ]] || fail "exit status $status instead of 7 with CW_RESDIR=$dir"
    [[ $(cat out.txt) == reached ]] || fail "standard output: $(cat out.txt)"
    [[ -s err.txt ]] && fail "a message without CW_VERBOSE: $(cat err.txt)"
    CW_VERBOSE=1 CW_RESDIR=$dir ./crash exit 7 > out.txt 2> err.txt
    status=$?
    [[ $status == 7 ]] || fail "exit status $status instead of 7 under CW_VERBOSE"
    [[ $(wc -l < err.txt) == 1 ]] || fail "not one line under CW_VERBOSE: $(cat err.txt)"
    grep -q "^spanrun: cannot write results file \`$dir/crash.cvr': " err.txt ||
      fail "unexpected message: $(cat err.txt)"
  done
}

# How the program ends decides whether its results are written; the exit
# status is always the program's own.
case_signals() {
  local -a cases=(
    # name     arguments   covmap options            status  written
    "abort     abort       --vulture_1               134     yes"
    "abort0    abort       --vulture_0               134     no"
    "segv      segv        --vulture_1               139     yes"
    "overflow  overflow    --vulture_1               139     yes"
    "fpe       fpe         --vulture_1               136     yes"
    "ill       ill         --vulture_1               132     yes"
    "bus       bus         --vulture_1               135     yes"
    "term      term        --trap-signals_1          143     yes"
    "term0     term        --trap-signals_0          143     no"
    "int       int         --trap-signals_1          130     yes"
    "hup       hup         --trap-signals_1          129     yes"
    "kill      kill        --trap-signals_1          137     no"
    "exit      exit_5      --hook-at-exit_1          5       yes"
    "exit0     exit_5      --hook-at-exit_0          5       no"
  )
  map crash cov0crash 4
  local row name args options status written actual
  for row in "${cases[@]}"; do
    read -r name args options status written <<< "$row"
    { header "$name"; printf 'data 7 0 1 1 true\ndata 4 1 1 1 true\ndata 6 2 1 1 true\n'; } > expected.txt
    build "$name" crash.c crash.cwm ${options//_/ } --results crash.cvr
    rm -f crash.cvr
    ./"$name" ${args//_/ } > out.txt 2> err.txt
    actual=$?
    [[ $actual == "$status" ]] || fail "$name: exit status $actual instead of $status"
    [[ -s err.txt ]] && fail "$name wrote to standard error: $(cat err.txt)"
    if [[ $written == yes ]]; then
      [[ -f crash.cvr ]] || fail "$name: no results file"
      dump crash.cvr > actual.txt
      expect_same "$name's results" expected.txt actual.txt
    else
      [[ -e crash.cvr ]] && fail "$name: a results file was written"
    fi
  done
  # A signal that the program's parent ignores stays ignored: the program
  # goes on to location 3 and exits normally.
  build ignored crash.c crash.cwm --results crash.cvr
  rm -f crash.cvr
  (trap '' INT TERM; exec ./ignored int) > /dev/null 2>&1 || fail "ignored: exit status $?"
  { header ignored; printf 'data 7 0 1 1 true\ndata 4 1 1 1 true\ndata 6 2 1 1 true\ndata 6 3 1 1 true\n'; } \
    > expected_ignored.txt
  dump crash.cvr > actual.txt
  expect_same "the results with SIGINT ignored" expected_ignored.txt actual.txt
}

# Eight processes append to one results file at once: eight whole runs.
case_parallel() {
  map par cov0par 20000
  build parallel parallel.c par.cwm
  local i pids=()
  for i in 1 2 3 4 5 6 7 8; do
    ./parallel go & pids+=($!)
  done
  touch go
  for i in "${pids[@]}"; do wait "$i" || fail "a process exited with status $?"; done
  { header parallel
    awk 'BEGIN { for (i = 0; i < 20000; i++) { e = i % 5 + 1; t = i % 3 == 0 ? e : 0
                 printf "data 4 %d %d %d %s\n", i, e, t, t ? "true" : "false" } }'
  } > one_run.txt
  for i in 1 2 3 4 5 6 7 8; do cat one_run.txt; done > expected.txt
  dump parallel.cvr > actual.txt
  cmp -s expected.txt actual.txt ||
    fail "the eight runs are not whole: $(grep -c '^run' actual.txt) run keys, $(wc -l < actual.txt) keys"
}

# Four threads on the same locations: every outcome, row and statement
# that a thread reached is in the results, and no count exceeds the
# evaluations made.
case_threads() {
  map ham cov0ham 10 13
  build hammer hammer.c ham.cwm
  ./hammer > out.txt 2> err.txt || fail "hammer exited with status $?"
  dump hammer.cvr > actual.txt
  awk -v total=12000000 '
    function need(ok, what) { if (!ok) { print "FAIL: " what ": " $0 > "/dev/stderr"; bad = 1 } }
    $1 == "data" { seen[$3] = 1; e = $4; t = $5; f = e - t
      need(e <= total, "more evaluations than were made")
      if ($3 == 0) need($2 == 4 && t >= 1 && t <= 4 && f >= 1, "decision 0")
      if ($3 == 1) need($2 == 5 && t >= 1 && f >= 1 && f <= 4, "condition 1")
      if ($3 == 2) { need($2 == 12 && $7 == 3 && NF == 11 && f >= 1 && f <= 2, "decision 2")
        split("TTX TFT FXX TFF", want, " ")
        for (w in want) { found = 0; for (i = 8; i <= NF; i++) if ($i == want[w]) found = 1
                          need(found, "row " want[w] " of decision 2") } }
      if ($3 == 3) need($2 == 5 && t >= 1 && f == 1, "condition 3")
      if ($3 == 4) need($2 == 5 && t >= 1 && f >= 1 && f <= 2, "condition 4")
      if ($3 == 5) need($2 == 5 && e == 2 && t == 1, "condition 5")
      if ($3 >= 6) need($2 == 6 && e == 1 && t == 1, "statement")
    }
    END { for (l = 0; l < 10; l++) if (!(l in seen)) { print "FAIL: location " l " missing" > "/dev/stderr"; bad = 1 }
          exit bad }' actual.txt || { cat actual.txt >&2; fail "outcomes were lost"; }
}

# fork: the child's run and the parent's each count what each process did.
case_fork() {
  map fork cov0fork 5 3
  build forker forker.c fork.cwm
  ./forker > out.txt 2> err.txt || fail "forker exited with status $?"
  [[ $(cat out.txt) == "child 0" ]] || fail "forker printed: $(cat out.txt)"
  { header forker
    printf 'data 12 1 1 1 true 1 T\ndata 5 2 1 1 true\ndata 6 3 2 2 true\n'
    header forker
    printf 'data 6 0 1 1 true\ndata 12 1 1 0 false 1 F\ndata 5 2 1 0 false\ndata 6 4 3 3 true\n'
  } > expected.txt
  dump forker.cvr > actual.txt
  expect_same "the child's and the parent's runs" expected.txt actual.txt
}

# RTIL_boot 0: nothing is counted before RTIL_Init, nothing written without it.
case_boot_wait() {
  map wait cov0wait 3
  build waiter waiter.c wait.cwm --boot 0
  ./waiter > /dev/null 2>&1
  [[ $? == 3 ]] || fail "waiter: exit status not 3"
  [[ -e waiter.cvr ]] && fail "a results file without RTIL_Init"
  ./waiter init > /dev/null 2>&1
  [[ $? == 3 ]] || fail "waiter init: exit status not 3"
  { header waiter; printf 'data 4 1 1 0 false\ndata 6 2 1 1 true\n'; } > expected.txt
  dump waiter.cvr > actual.txt
  expect_same "the results after RTIL_Init" expected.txt actual.txt
}

# A program that never exits: each RTIL_Flush appends what is new, in one
# run; a flush with nothing new and the final SIGTERM append nothing.
case_flush_loop() {
  map loop cov0loop 2
  build looper looper.c loop.cwm
  ./looper > out.txt 2> err.txt &
  local pid=$! i status
  for ((i = 0; i < 1000; i++)); do
    grep -q 'flushed 3' out.txt && break
    sleep 0.01
  done
  grep -q 'flushed 3' out.txt || { kill -KILL "$pid"; fail "looper did not flush three times"; }
  cp looper.cvr snapshot.cvr
  kill -TERM "$pid"
  wait "$pid"
  status=$?
  [[ $status == 143 ]] || fail "looper: exit status $status instead of 143"
  cmp -s snapshot.cvr looper.cvr || fail "something was appended after the flush with nothing new"
  { header looper; echo 'data 4 0 3 3 true'
    sed 1d <(header looper); printf 'data 4 0 3 1 both\ndata 6 1 1 1 true\n'; } > expected.txt
  dump looper.cvr > actual.txt
  expect_same "the flushed results" expected.txt actual.txt
}

# More locations than a results file can name.
case_large() {
  map big cov0big 16777300
  build large large.c big.cwm
  ./large > out.txt 2> err.txt || fail "large exited with status $?"
  [[ -s err.txt ]] && fail "large wrote to standard error: $(cat err.txt)"
  { header large; printf 'data 6 5 1 1 true\ndata 6 16777215 1 1 true\n'; } > expected.txt
  dump --below 16777216 large.cvr > actual.txt
  expect_same "the results" expected.txt actual.txt
  rm large.cvr
  CW_VERBOSE=1 ./large > /dev/null 2> err.txt || fail "large exited with status $?"
  printf '%s\n' "spanrun: results written to \`$here/large.cvr'" \
    "spanrun: $here/large.cvr: a results file names at most 16777216 locations; locations from 16777216 to 16777299 are not recorded" \
    > expected_err.txt
  expect_same "standard error" expected_err.txt err.txt
}

# A shared library and the executable each keep their own table and write
# their own results file; neither exports the library's symbols.
case_shared() {
  map slib cov0slib 5
  map smain cov0smain 3
  "$MAKE_COVMAP" --build-time 1700000000 --mmp /spanlight/test/shared_dll.mmp _covmap_dll.c slib.cwm ||
    fail "make_covmap"
  "$CC" -O2 -fPIC -shared -I"$FIXTURES" -o libslib.so "$FIXTURES/shared_lib.c" _covmap_dll.c "$SPANRUN_LIB" ||
    fail "linking libslib.so"
  link_extra="-L. -lslib -Wl,-rpath,$work"
  build shared "shared_main.c" smain.cwm
  ./shared > out.txt 2> err.txt || fail "shared exited with status $?"
  [[ $(cat out.txt) == 6 ]] || fail "shared printed: $(cat out.txt)"
  { header shared; printf 'data 7 0 1 1 true\ndata 6 1 1 1 true\n'; } > expected.txt
  dump shared.cvr > actual.txt
  expect_same "the executable's results" expected.txt actual.txt
  { header shared_dll; printf 'data 7 0 2 2 true\ndata 4 1 2 1 both\ndata 5 2 2 1 both\n'; } > expected.txt
  dump shared_dll.cvr > actual.txt
  expect_same "the shared library's results" expected.txt actual.txt
  # The probes, RTIL_Init, RTIL_Flush and the offset module's data that the
  # library reads stay inside each object. (The driver's offset module
  # decides about the data the library does not read.)
  local exported
  exported=$(nm -D --defined-only libslib.so shared | grep -E ' (RTIL_|spanrun_)' |
             grep -vE ' RTIL_(covmap_id|env_home)$') && fail "exported: $exported"
  return 0
}

# The probes instcc writes count the same whether they call the library or
# count inline in the module (-set:inline_probes): at -O0 and -O2, with gcc
# and with clang (each preprocessing for itself), in C and C++, at every
# level, the results files hold the same keys (rows compared as sets).
case_inline() {
  : "${INSTCC:?}"
  local -a cases=(
    # source             compiler  levels
    "inline_probes.c     $CC       -sc -fc -cdc -mcc"
    "inline_probes.cpp   $CXX      -cdc -mcc"
  )
  command -v clang > /dev/null && cases+=("inline_probes.c clang -cdc -mcc" "inline_probes.cpp clang++ -mcc")
  local row source compiler levels level stem mode opt
  for row in "${cases[@]}"; do
    read -r source compiler levels <<< "$row"
    stem=${source%.*}
    local config=gcc12_c language=c standard=-std=gnu99
    [[ $source == *.cpp ]] && config=gcc12_c++ language=c++ standard=-std=c++98
    "$compiler" $standard -E "$FIXTURES/$source" -o "$stem.i" || fail "preprocessing $source with $compiler"
    for level in $levels; do
      for mode in calls inline; do
        local flag=
        [[ $mode == inline ]] && flag=-set:inline_probes
        "$INSTCC" -config:$config $flag $level "$FIXTURES/$source" "$stem.i" "$stem.$mode.i" "$stem.$mode.cwm" \
          /dev/null cov0inline > /dev/null || fail "instcc $flag $level $source"
        "$MAKE_COVMAP" --build-time 1700000000 --mmp "/spanlight/test/$stem.mmp" "_covmap_$mode.c" "$stem.$mode.cwm" &&
          "$CC" -c "_covmap_$mode.c" -o "_covmap_$mode.o" || fail "the offset module of $source"
        for opt in -O0 -O2; do
          [[ $mode == calls && $opt == -O0 ]] && continue
          "$compiler" $standard $opt -w -c -x $language "$stem.$mode.i" -o "$stem.o" &&
            "$compiler" -o "$stem" "$stem.o" "_covmap_$mode.o" "$SPANRUN_LIB" -pthread ||
            fail "building $source $level ($mode, $compiler $opt)"
          rm -f "$stem.cvr"
          ./"$stem" fork > "$mode$opt.out" 2> err.txt || fail "$source $level ($mode, $compiler $opt) exited with status $?"
          [[ -s err.txt ]] && fail "$source wrote to standard error: $(cat err.txt)"
          dump "$stem.cvr" | awk '{ n = split($0, f, " "); if (f[1] == "data" && n > 8) {
                                    m = 0; for (i = 8; i <= n; i++) r[++m] = f[i]
                                    for (i = 2; i <= m; i++) for (j = i; j > 1 && r[j - 1] > r[j]; j--) { t = r[j]; r[j] = r[j - 1]; r[j - 1] = t }
                                    line = f[1]; for (i = 2; i < 8; i++) line = line " " f[i]
                                    for (i = 1; i <= m; i++) line = line " " r[i]; print line } else print }' > "$mode$opt.txt"
        done
      done
      grep -q '^data' calls-O2.txt || fail "$source $level: no data in the results"
      for opt in -O0 -O2; do
        cmp -s calls-O2.out "inline$opt.out" || fail "$source $level ($compiler $opt) computes something else"
        diff -u calls-O2.txt "inline$opt.txt" >&2 ||
          fail "$source $level: the inline probes ($compiler $opt) give other results than the calls"
      done
    done
  done
}

declare -F "case_$1" > /dev/null || fail "no case $1"
"case_$@"
echo "ok: $*"
