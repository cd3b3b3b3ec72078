#!/usr/bin/env bash
# spreport on results that libspanrun wrote: a module instrumented by hand
# as instcc writes it at multiple-condition level, linked with its offset
# module and libspanrun.a, run several times, then reported from one
# results file (two runs appended) and from two results files merged with
# -cvrs.
#
#   report_runtime.sh SPREPORT SPANRUN_LIB CC
set -uo pipefail
SPREPORT=$(realpath "$1")
SPANRUN_LIB=$(realpath "$2")
CC=${3:-cc}
unset CW_VERBOSE CW_RESDIR

work=$(mktemp -d "${TMPDIR:-/tmp}/spreport-e2e.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# expect WHAT EXPECTED ACTUAL_FILE
expect() {
  diff -u <(printf '%s' "$2") "$3" >&2 || fail "$1 differs from what was expected"
}

stamp=1700000001

# The module as instcc writes it: add (locations 0-4), classify (5-14),
# empty (15-16).
cat > calc_inst.c <<'EOF'
extern int RTIL_MccStart(), RTIL_MccDecision(), RTIL_MccCondition();
extern void RTIL_Statement(), RTIL_FuncEntry(), RTIL_FuncExit(), RTIL_SwitchStart(), RTIL_Case(), RTIL_SwitchEnd();
extern int cov0calc;
int add(int a, int b)
{ RTIL_FuncEntry(cov0calc+0); {
  if ( (RTIL_MccStart(cov0calc+1), RTIL_MccDecision(cov0calc+1, 6, ( RTIL_MccCondition(cov0calc+2, 0, ( a ) != 0 ) && RTIL_MccCondition(cov0calc+3, 1, ( b ) != 0 ) ) != 0 , 2 ) ) ) { RTIL_FuncExit(cov0calc+4); return 1 ; }
  { RTIL_FuncExit(cov0calc+4); return 0 ; }
} }
int classify(int v)
{ RTIL_FuncEntry(cov0calc+5); { int r ; RTIL_Statement(cov0calc+6); r = 0 ;
  { int __sepuku_bit__ = 1; RTIL_SwitchStart(cov0calc+7); switch ( v ) {
    case 1 : RTIL_Case(cov0calc+8, &__sepuku_bit__); r = 1 ; break ;
    case 2 : RTIL_Case(cov0calc+9, &__sepuku_bit__); r = 2 ; break ;
  } RTIL_SwitchEnd(cov0calc+10, &__sepuku_bit__); }
  if ( (RTIL_MccStart(cov0calc+11), RTIL_MccDecision(cov0calc+11, 2, ( RTIL_MccCondition(cov0calc+12, 0, ( v > 5 ) != 0 ) ) != 0 , 1 ) ) ) r = 9 ;
  RTIL_Statement(cov0calc+13);
  { RTIL_FuncExit(cov0calc+14); return r ; }
} }
void empty(void)
{ RTIL_FuncEntry(cov0calc+15); { RTIL_FuncExit(cov0calc+16); } }
EOF

cat > main.c <<'EOF'
#include <stdio.h>
#include <stdlib.h>
int add(int, int);
int classify(int);
void empty(void);
int main(int argc, char **argv)
{
  int a = atoi(argv[1]), b = atoi(argv[2]);
  printf("%d %d\n", add(a, b), classify(a));
  if (argc > 3) empty();
  return 0;
}
EOF

cat > calc.cwm <<'EOF'
#module_name
src/calc.c
#crcs
1700000000 0000abcd 0000abcd 0000abcd
#num_locs
17
#mcctablesize
10
#offsetvar
cov0calc
#language
C
#coverages
mcc
#includes
#mainfile
#functions
add( int a , int b ) - 3 0 5 4 5 : 0 3 : 6
classify( int v ) - 8 5 10 14 15 : 5 8 : 15
empty( void ) - 17 15 2 16 17 : 15 17 : 17
#decisions
1 4 2 3 %TTFXTF
11 14 12 %TF
#switches
7 10 8 11 9 12 10 10
#statements
6 9
13 14
#catches
EOF

# The offset module and the master map, as the driver writes them.
cat > _covmap.c <<EOF
char RTIL_covmap_id[] = "@(//)CovInstr";
unsigned int RTIL_build_time = $stamp;
char RTIL_mmp_name[] = "$work/prog.mmp";
unsigned int RTIL_num_elements = 17;
unsigned int RTIL_mcc_table_size = 11;
int RTIL_boot = 1;
char RTIL_res_filename[] = "prog.cvr";
char RTIL_env_resdir[] = "CW_RESDIR";
char RTIL_env_verbose[] = "CW_VERBOSE";
char RTIL_env_home[] = "CW_HOME";
int RTIL_trap_signals = 1;
int RTIL_hook_at_exit = 1;
int RTIL_use_vulture = 1;
int cov0calc = 0;
EOF
{ printf 'MMPCovRes 0 4 %s\ncalc.cwm 17\n@@@MAPSEPARATOR@@@\n' "$stamp"; cat calc.cwm; } > prog.mmp

"$CC" -w -c calc_inst.c main.c _covmap.c || fail "compiling"
"$CC" -o prog calc_inst.o main.o _covmap.o "$SPANRUN_LIB" -pthread || fail "linking"

mkdir -p r1 r2
CW_RESDIR=r1 ./prog 1 1 > /dev/null || fail "run 1"
CW_RESDIR=r1 ./prog 0 7 x > /dev/null || fail "run 2"
CW_RESDIR=r2 ./prog 2 0 > /dev/null || fail "run 3"
[[ -f r1/prog.cvr && -f r2/prog.cvr ]] || fail "no results files"

# Two runs in one file: add saw rows TT and FX, classify jumped to case 1
# and saw v > 5 false, empty was entered once.
"$SPREPORT" -mcc r1/prog > out.txt 2> err.txt || fail "spreport -mcc stopped with $?"
expect "standard error" "Building report.....
" err.txt
expect "the multiple-condition report" "
Summary of coverage results present: 
   Function Coverage:  100.00
   Branch Coverage:    71.43
   C/D Coverage:       73.33
   Mult-Cd Coverage:   70.00

Multiple Condition Coverage results for 'r1/prog.cvr'.
prog.cvr               70.00    
   calc.c                 70.00    
      add( int a , int b )   66.67    
         Branch 4:              66.67    
                                  Cond1   Cond2   | Hit 
                                  ------  ------  | --- 
                                  T       F       |  -  
                                  F       X       |  H  
                                  T       T       |  H  
      classify( int v )      66.67    
         Case   11:            H
         Case   12:            -
         Branch 14:             50.00    
                                  Cond1   | Hit 
                                  ------  | --- 
                                  F       |  H  
                                  T       |  -  
      empty( void )         100.00    
" out.txt

# The third run's file merged in: row TF and case 2.
"$SPREPORT" -cdc -uncov -cvrs r1/prog.cvr r2/prog.cvr > out.txt 2> err.txt || fail "spreport -cvrs stopped with $?"
expect "standard error of -cvrs" "" err.txt
expect "the merged condition/decision report" "
Summary of coverage results present: 
   Function Coverage:  100.00
   Branch Coverage:    85.71
   C/D Coverage:       86.67
   Mult-Cd Coverage:   90.00

Condition/Decision Coverage results for 'prog.cvr, prog.cvr'.
  -- Only showing uncovered locations.
prog.cvr, prog.cvr     86.67    
   calc.c                 86.67    
      classify( int v )      75.00    
         Branch 14:             50.00    
                                             True   False
                                  --------   -----  -----
                                  Branch     -      H    
                                  Cond1      -      H    
" out.txt

# A results file of a master map that is gone cannot be loaded.
mv prog.mmp gone.mmp
"$SPREPORT" r2/prog.cvr > out.txt 2> err.txt
status=$?
[[ $status == 255 ]] || fail "a lost master map gave status $status"
expect "the lost master map" "Building report.....
Could not load $work/prog.mmp.
spreport: could not load coverage results.
" err.txt
# Given on the command line, it is found again.
"$SPREPORT" -fc -func r2/prog.cvr gone.mmp > out.txt 2> err.txt || fail "spreport with the master map named"
grep -q '^      empty( void )         -$' out.txt || fail "run 3 did not enter empty: $(cat out.txt)"
echo "report_runtime: all passed"
