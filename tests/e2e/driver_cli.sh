#!/usr/bin/env bash
# spanrun from the outside: banner and usage, the failure texts of
# bad input with exit code 1, the original command run by the driver (a
# rejected command, preprocessing only), and the -k fallback.
# usage: driver_cli.sh SPANRUN CW_HOME
set -uo pipefail
spanrun=$1
home=$2
work=$(mktemp -d /tmp/spanlight-driver-cli.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
export CW_HOME=$home
unset HOME HOMEDRIVE HOMEPATH
failures=0

# expect CODE TEXT COMMAND...: the command exits with CODE and its standard
# error contains the line TEXT (nothing checked when TEXT is empty).
expect() {
  local code=$1 text=$2
  shift 2
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  if [[ $got -ne $code ]]; then
    echo "FAIL: $* exited with $got, expected $code"; cat "$work/err"; failures=$((failures + 1)); return
  fi
  if [[ -n "$text" ]] && ! grep -qxF -- "$text" "$work/err"; then
    echo "FAIL: $*: no line '$text' in:"; cat "$work/err"; failures=$((failures + 1))
  fi
}

# Banner and usage.
expect 0 "usage: $spanrun [ <options> ] <compiler> <compiler flags ... >" "$spanrun"
[[ $(tail -n 1 "$work/err") == "    -remote          Send results to daemon" ]] || { echo "FAIL: usage ends wrongly"; failures=$((failures + 1)); }
expect 0 "" "$spanrun" -q
[[ ! -s "$work/err" ]] || { echo "FAIL: -q printed"; failures=$((failures + 1)); }
expect 0 "    -k               On error, continue with original command" "$spanrun" -filter

# Bad input.
expect 1 "spanrun error: The CW_HOME environment variable must be set before running $spanrun" env -u CW_HOME "$spanrun" -v
expect 1 "spanrun error: Unrecognized option: -x" "$spanrun" -x gcc -c a.c
expect 1 "spanrun error: Couldn't open command file \`missing.rsp'" "$spanrun" gcc -c @missing.rsp
expect 1 "spanrun error: Could not find any tool entry in \`$home/cw_options' to match tool \`ld'" "$spanrun" ld a.o
mkdir cw_options
expect 1 "spanrun error: Couldn't read file cw_options" "$spanrun" gcc -c a.c
rmdir cw_options
mkdir -p own/tool-options
cp "$home/cw_filter" own/
printf 'tool gcc strict\n' > own/cw_options
printf '[attributes]\nbuild_process=c/c++ x\n' > own/tool-options/strict
expect 1 "spanrun error: Bad options file syntax in \`$work/own/tool-options/strict' at line 2" env CW_HOME="$work/own" "$spanrun" gcc -c a.c
expect 1 "" env CW_HOME="$work/own" "$spanrun" -silent gcc -c a.c
[[ ! -s "$work/err" ]] || { echo "FAIL: -silent printed"; failures=$((failures + 1)); }

# The original command, run by the driver.
printf 'int main(void) { return 0; }\n' > a.c
expect 0 "" "$spanrun" -q gcc -E a.c -o a.i
[[ -s a.i ]] || { echo "FAIL: gcc -E through spanrun wrote no a.i"; failures=$((failures + 1)); }
expect 0 "" "$spanrun" -q gcc --version
grep -q "gcc" "$work/out" || { echo "FAIL: gcc --version printed nothing"; failures=$((failures + 1)); }
expect 1 "spanrun error: Command exited with code 1" "$spanrun" -q gcc -E missing.c

# -k: a command the tool options file cannot classify runs unchanged.
printf '[attributes]\nbuild_process=c/c++\nrtil_config=posix\n[patterns]\n.+\\.c file=source lang=c input\n' > own/tool-options/strict
expect 1 "spanrun error: Unrecognized option in command line: -c" env CW_HOME="$work/own" "$spanrun" gcc -c a.c -o a.o
[[ ! -e a.o ]] || { echo "FAIL: a.o written without -k"; failures=$((failures + 1)); }
expect 0 "spanrun warning: Instrumentation failed, so executing original command" env CW_HOME="$work/own" "$spanrun" -k gcc -c a.c -o a.o
[[ -s a.o ]] || { echo "FAIL: -k did not run the original command"; failures=$((failures + 1)); }

if [[ $failures -ne 0 ]]; then echo "$failures failure(s)"; exit 1; fi
echo "driver_cli: all passed"
