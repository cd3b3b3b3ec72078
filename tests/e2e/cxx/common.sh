# Shared by the C++ end-to-end scripts: the installed programs, a work
# directory removed at exit, and steps that say what passed and what failed.
# Sourced; the script sets `name` first.
: "${CW_HOME:?CW_HOME must name the installation tree}"
cxx_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
spanrun=$CW_HOME/bin/spanrun
spreport=$CW_HOME/bin/spreport
unset CW_RESDIR CW_VERBOSE
command -v g++ >/dev/null || { echo "SKIP [$name]: no g++"; exit 77; }
[[ -x $spanrun && -x $spreport ]] || { echo "FAIL [$name]: no spanrun or spreport in $CW_HOME/bin"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/cxx-e2e.XXXXXX")
[[ -n ${CXX_E2E_KEEP:-} ]] && echo "work directory: $work" || trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL [$name]: $*"
  failures=$((failures + 1))
}

# step WHAT COMMAND...: runs the command, its output in $work/step.out;
# says whether it passed, and on failure shows the output's last lines
# (instcc's "Parse Error" block among them).
step() {
  local what=$1
  shift
  if "$@" >"$work/step.out" 2>&1; then
    echo "ok   [$name]: $what"
  else
    fail "$what (exit $?)"
    grep -v '^$' "$work/step.out" | tail -n 14 | sed 's/^/    /'
    return 1
  fi
}

# Ends the script: 0 when nothing failed.
finish() {
  (( failures == 0 )) && echo "PASS [$name]" || echo "$failures failure(s) [$name]"
  exit $(( failures != 0 ))
}
