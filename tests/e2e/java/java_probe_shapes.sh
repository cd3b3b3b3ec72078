#!/usr/bin/env bash
# jweave's probes as exact text: shapes/Probes.java (constructors with this()
# and super(), && and ! conditions, loops on constant true, ?:, a switch
# statement, a one-line switch expression, a catch handler, a pattern
# variable) instrumented at -fc, -dc, -cdc and -mcc, each copy compared with
# its expected text; the -mcc map too (the time stamp left out). The copies
# keep every line where it was.
#
#   java_probe_shapes.sh        (CW_HOME: the installation tree)
set -uo pipefail
name=java_probe_shapes
source "$(dirname "$0")/common.sh"
cd "$work" || exit 1
cp "$java_dir/shapes/Probes.java" .
: >filter

for level in fc dc cdc mcc; do
  step "jweave -$level" "$jweave" -$level Probes.java java_instr/Probes.java filter || continue
  sed -E 's/__spl_Probes_[0-9a-f]{8}/H/g; s#"/[^"]*/Probes.java.cwm"#"MAP"#' java_instr/Probes.java >shape.$level
  same "probes at -$level" "$java_dir/shapes/Probes.$level.expected" shape.$level
  # Everything but the holder line at the end lies on the line it had.
  [[ $(($(wc -l <java_instr/Probes.java) - 2)) -eq $(wc -l <Probes.java) ]] ||
    fail "-$level copy has $(wc -l <java_instr/Probes.java) lines"
  step "javac compiles the -$level copy" javac -cp "$runtime_jar" -d classes.$level java_instr/Probes.java
done
sed -E '4s/^-?[0-9]+ /MTIME /; s/__spl_Probes_[0-9a-f]{8}/H/' Probes.java.cwm >map.mcc
same "the -mcc map" "$java_dir/shapes/Probes.mcc.map.expected" map.mcc

# The filter's EXCLUDE copies a source unchanged and writes no map.
rm -f Probes.java.cwm
echo "EXCLUDE *Probes.java" >filter
step "jweave on a filtered-out source" "$jweave" -mcc Probes.java java_instr/Probes.java filter &&
  cmp -s Probes.java java_instr/Probes.java && [[ ! -e Probes.java.cwm ]] &&
  pass "filtered-out source copied unchanged, without a map" || fail "filtered-out source was instrumented"

# Results go to disk only: -remote is accepted with a warning that says so.
"$jweave" -remote -host results.example -port 4000 -fc Probes.java java_instr/Probes.java filter 2>err.txt &&
  grep -q '^\*\*Warning : remote results (-remote) are not supported on this platform' err.txt &&
  pass "-remote accepted with a warning" || { fail "-remote"; cat err.txt; }

# A source the parser rejects fails with its line.
printf 'class Broken {\n  void f( {\n}\n' >Broken.java
"$jweave" -cdc Broken.java java_instr/Broken.java filter 2>err.txt
code=$?
[[ $code -ne 0 ]] && grep -q '^Error : Broken.java:2: ' err.txt && pass "a syntax error fails with its line" ||
  { fail "syntax error: exit $code"; cat err.txt; }
finish
