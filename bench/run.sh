#!/usr/bin/env bash
# Runs every benchmark and prints its ratio against the named peer.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
shopt -s nullglob
scripts=("$here"/bench_*.sh)
if (( ${#scripts[@]} == 0 )); then
  echo "bench: no benchmarks yet"
  exit 0
fi
for s in "${scripts[@]}"; do
  echo "== $(basename "$s" .sh)"
  bash "$s" "$build"
done
