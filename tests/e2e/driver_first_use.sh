#!/usr/bin/env bash
# What a new user meets first with spanrun: help asked for the usual ways,
# a mistyped option, a source that is not there, a one-step build that
# leaves only what the plain command leaves, a failing compile that leaves
# no map, and CW_HOME given as a relative path.
#
#   driver_first_use.sh CASE        (CW_HOME: the installation tree)
set -uo pipefail
case_name=$1
: "${CW_HOME:?CW_HOME must name the installation tree}"
command -v gcc >/dev/null || { echo "SKIP: no gcc"; exit 77; }
spanrun=$CW_HOME/bin/spanrun
unset CW_RESDIR CW_VERBOSE HOMEDRIVE HOMEPATH
export HOME=/nonexistent
work=$(mktemp -d "${TMPDIR:-/tmp}/spanrun-first.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0

fail() {
  echo "FAIL [$case_name]: $*"
  failures=$((failures + 1))
}

# run CODE COMMAND...: the command exits with CODE; its standard error is in err.
run() {
  local code=$1
  shift
  "$@" >out 2>err
  local got=$?
  [[ $got -eq $code ]] || { fail "$* exited with $got, expected $code"; sed 's/^/    /' err; }
}

has_line() { grep -qxF -- "$1" err || { fail "no line '$1' in:"; sed 's/^/    /' err; }; }
lacks() { ! grep -qF -- "$1" err || { fail "'$1' printed:"; sed 's/^/    /' err; }; }

# The files in the directory, sorted, on one line.
listing() { (cd "${1:-.}" && find . -mindepth 1 -maxdepth 1 -printf '%P\n' | sort | tr '\n' ' '); }

printf 'int twice(int x) { return x > 0 ? 2 * x : 0; }\nint main(void) { return twice(1) == 2 ? 0 : 1; }\n' >x.c

case $case_name in
help)
  for word in --help -help -h; do
    run 0 "$spanrun" "$word"
    has_line "    -k               On error, continue with original command"
  done
  run 1 "$spanrun" --cdc gcc -c x.c
  has_line "spanrun error: Unrecognized option: --cdc"
  has_line "Run \`spanrun -help' to see the usage."
  ;;
missing_source)
  # The compiler's own words and status, as without spanrun.
  for command in "gcc -c nosuch.c" "gcc -o prog nosuch.c" "gcc -c x.c nosuch.c"; do
    # shellcheck disable=SC2086
    run 1 "$spanrun" -q $command
    grep -q 'nosuch.c: No such file or directory' err || { fail "$command: no word from the compiler"; cat err; }
    lacks "access time"
  done
  [[ ! -e prog ]] || fail "prog written"
  ;;
one_step)
  # gcc -o prog x.c leaves prog; through spanrun also its master map and
  # the module map, and the results file once it runs.
  run 0 "$spanrun" -q gcc -o prog x.c
  [[ "$(listing)" == "err out prog prog.mmp x.c x.cwm " ]] || fail "left behind: $(listing)"
  ./prog || fail "prog failed"
  [[ -s prog.cvr ]] || fail "no results"
  "$CW_HOME/bin/spreport" -fc -func prog.cvr >report 2>&1 || { fail "spreport"; cat report; }
  grep -q 'twice( int x ) *H$' report || { fail "twice not covered"; cat report; }
  ;;
failed_compile)
  # Compiles that fail leave no object and no map, whichever step fails.
  printf 'int f(void) { return missing; }\n' >undeclared.c
  printf 'int f(void) { return 1 }\n' >syntax.c
  for source in undeclared.c syntax.c; do
    run 1 "$spanrun" -q gcc -c "$source"
    run 1 "$spanrun" -q gcc -o prog "$source"
  done
  [[ "$(listing)" == "err out syntax.c undeclared.c x.c " ]] || fail "left behind: $(listing)"
  ;;
relative_home)
  # CW_HOME relative to where spanrun starts: the build works, and what the
  # build runs from elsewhere still finds the installation.
  mkdir -p top/sub
  cp x.c top/sub/
  ln -s "$CW_HOME" top/home
  cd top || exit 1
  run 0 env CW_HOME=home "$spanrun" -q gcc -o sub/prog sub/x.c
  (cd sub && ./prog) || fail "sub/prog failed"
  [[ -s sub/prog.cvr ]] || fail "no results beside the program"
  "$CW_HOME/bin/spreport" -fc -func sub/prog.cvr >report 2>&1 || { fail "spreport"; cat report; }
  # From a directory the relative name does not fit: the places looked at.
  cd sub || exit 1
  run 1 env CW_HOME=home "$spanrun" -q gcc -c x.c
  has_line "spanrun error: Cound not find cw_options file"
  has_line "Looked for cw_options in: cw_options, /nonexistent/cw_options, $PWD/home/cw_options"
  ;;
*)
  echo "unknown case $case_name"
  exit 2
  ;;
esac

if [[ $failures -ne 0 ]]; then echo "$failures failure(s)"; exit 1; fi
echo "driver_first_use $case_name: passed"
