#!/usr/bin/env bash
# Runs every libFuzzer target of BUILD_DIR for SECONDS each, over a corpus
# seeded from fuzz/seeds, fuzz/regressions and (for instcc) the sample
# programs preprocessed by gcc and g++. Crashes, hangs and leaks are written
# to BUILD_DIR/artifacts/TARGET/; add each one, once fixed, to
# fuzz/regressions/TARGET/ so that make check replays it.
#
#   run.sh BUILD_DIR SECONDS
#
# FUZZ_SMOKE=1 (CI's few seconds a target): a target that does not build or
# start fails the run; what the fuzzer finds is reported, not failed on.
set -uo pipefail
build=$(cd "$1" && pwd)
seconds=$2
top=$(cd "$(dirname "$0")/.." && pwd)
targets=(map_reader_fuzz master_map_fuzz results_fuzz java_results_fuzz tool_options_fuzz
         filter_settings_fuzz instcc_c_fuzz instcc_cxx_fuzz)
dicts=$build/dicts
mkdir -p "$dicts"

# Dictionaries from the sources that define the words: the map's section
# names, the instrumenter's keywords, the tool options sections.
grep -oh '"#[a-z_]*"' "$top"/instrumenter/map_reader.cpp "$top"/instrumenter/map_writer.cpp | sort -u >"$dicts/map.dict"
printf '"@@@MAPSEPARATOR@@@"\n"MMPCovRes"\n"JavaCovRes"\n' >>"$dicts/map.dict"
grep -oh '{"[A-Za-z_][A-Za-z0-9_]*",' "$top"/instrumenter/keywords.cpp | sed 's/^{//; s/,$//' | sort -u >"$dicts/instcc.dict"
printf '"["\n"]"\n"{"\n"}"\n"&&"\n"||"\n"?"\n"::"\n"->"\n"..."\n"# 1 \\"a.h\\" 1 3 4\\x0a"\n' >>"$dicts/instcc.dict"
grep -oh '^\[[a-z_]*\]' "$top"/tool-options/* | sort -u | sed 's/.*/"&"/' >"$dicts/tool_options.dict"
grep -ohE '^[a-z_.+]+=' "$top"/tool-options/* | sort -u | sed 's/.*/"&"/' >>"$dicts/tool_options.dict"
printf '"INCLUDE "\n"EXCLUDE "\n"*"\n"?"\n"["\n"\\x22"\n"#"\n' >"$dicts/filter_settings.dict"

dict_of() {
  case $1 in
    map_reader_fuzz | master_map_fuzz | java_results_fuzz) echo "$dicts/map.dict" ;;
    instcc_c_fuzz | instcc_cxx_fuzz) echo "$dicts/instcc.dict" ;;
    tool_options_fuzz) echo "$dicts/tool_options.dict" ;;
    filter_settings_fuzz) echo "$dicts/filter_settings.dict" ;;
  esac
}

seed_corpus() {
  local target=$1 corpus=$build/corpus/$1
  mkdir -p "$corpus"
  cp -n "$top/fuzz/seeds/$target"/* "$top/fuzz/regressions/$target"/* "$corpus"/ 2>/dev/null
  case $target in
    instcc_c_fuzz)
      for source in "$top"/examples/calc/*.c; do
        gcc -E "$source" -o "$corpus/$(basename "$source").i" 2>/dev/null
      done ;;
    instcc_cxx_fuzz)
      for source in "$top"/tests/e2e/cxx/program/*.cpp; do
        [[ -f $source ]] && g++ -std=c++98 -E "$source" -o "$corpus/$(basename "$source").ii" 2>/dev/null
      done ;;
  esac
}

failed=0
printf '%-22s %8s %8s %10s  %s\n' target seconds runs corpus result
for target in "${targets[@]}"; do
  program=$build/$target
  if [[ ! -x $program ]]; then
    printf '%-22s %8s %8s %10s  %s\n' "$target" - - - "not built"
    failed=1
    continue
  fi
  seed_corpus "$target"
  artifacts=$build/artifacts/$target
  mkdir -p "$artifacts"
  dict=$(dict_of "$target")
  log=$build/$target.log
  "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    ${dict:+-dict="$dict"} -artifact_prefix="$artifacts/" "$build/corpus/$target" >"$log" 2>&1
  status=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  size=$(ls "$build/corpus/$target" | wc -l)
  runs=${runs:-0}
  if (( status == 0 )); then
    result=ok
  elif (( runs == 0 )); then
    result="DID NOT RUN (exit $status): see $log"
    failed=1
  else
    result="FOUND (exit $status): $(ls "$artifacts" | head -3 | tr '\n' ' ')see $log"
    [[ ${FUZZ_SMOKE:-0} == 1 ]] || failed=1
  fi
  printf '%-22s %8s %8s %10s  %s\n' "$target" "$seconds" "${runs:-?}" "$size" "$result"
done
exit $failed
