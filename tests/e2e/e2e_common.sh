# Shared by end-to-end scripts: the installed spanrun, a work directory
# removed at exit, and failures counted under the test's name. Sourced; the
# script sets `name` first.
: "${CW_HOME:?CW_HOME must name the installation tree}"
spanrun=$CW_HOME/bin/spanrun
unset CW_RESDIR CW_VERBOSE
work=$(mktemp -d "${TMPDIR:-/tmp}/spanrun-e2e.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

skip() {
  echo "SKIP [$name]: $*"
  exit 77
}

fail() {
  echo "FAIL [$name]: $*"
  failures=$((failures + 1))
}

# Ends the script: 0 when nothing failed.
finish() {
  (( failures == 0 )) && echo "$name: passed" || echo "$name: $failures failure(s)"
  exit $(( failures != 0 ))
}
