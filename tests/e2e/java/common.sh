# Shared by the Java end-to-end scripts: the installed programs, javac and
# java, a work directory removed at exit, and steps that say what passed and
# what failed. Sourced; the script sets `name` first.
: "${CW_HOME:?CW_HOME must name the installation tree}"
java_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
spanrun=$CW_HOME/bin/spanrun
spreport=$CW_HOME/bin/spreport
jweave=$CW_HOME/lib/jweave
runtime_jar=$CW_HOME/lib/spanrun.jar
unset CW_RESDIR CW_VERBOSE CLASSPATH JDK_JAVAC_OPTIONS
command -v javac >/dev/null && command -v java >/dev/null || { echo "SKIP [$name]: no javac or java"; exit 77; }
[[ -x $jweave && -f $runtime_jar ]] || { echo "FAIL [$name]: no jweave or spanrun.jar in $CW_HOME/lib"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/java-e2e.XXXXXX")
[[ -n ${JAVA_E2E_KEEP:-} ]] && echo "work directory: $work" || trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL [$name]: $*"
  failures=$((failures + 1))
}

pass() {
  echo "ok   [$name]: $*"
}

# step WHAT COMMAND...: runs the command, its output in $work/step.out.
step() {
  local what=$1
  shift
  if "$@" >"$work/step.out" 2>&1; then
    pass "$what"
  else
    fail "$what (exit $?)"
    grep -v '^$' "$work/step.out" | tail -n 14 | sed 's/^/    /'
    return 1
  fi
}

# same WHAT EXPECTED_FILE ACTUAL_FILE: passes when the files are equal, else shows the difference.
same() {
  if diff -u "$2" "$3" >"$work/diff.out"; then
    pass "$1"
  else
    fail "$1"
    head -n 40 "$work/diff.out" | sed 's/^/    /'
  fi
}

finish() {
  (( failures == 0 )) && echo "PASS [$name]" || echo "$failures failure(s) [$name]"
  exit $(( failures != 0 ))
}
