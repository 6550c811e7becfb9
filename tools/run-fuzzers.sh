#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz target for SECONDS (default 30) over its seeds in
# fuzz/corpus/<target>. What a run learns is kept under build/fuzz/corpus/<target> for the
# next run; an input that crashes, leaks or hangs is written to build/fuzz/findings/<target>/
# and makes the script fail. One line per target says how many inputs it ran.
#   tools/run-fuzzers.sh            # 30 seconds each, as CI runs it
#   tools/run-fuzzers.sh 3600       # an hour each
#   tools/run-fuzzers.sh 600 fuzz_audio_clip   # only the named targets
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds="${1:-30}"
if [[ ! "$seconds" =~ ^[0-9]+$ || "$seconds" -lt 1 ]]; then
  echo "usage: $0 [SECONDS] [TARGET...]" >&2
  exit 2
fi
shift || true

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for seeds in fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${PELLIMORE_BUILD_JOBS:-6}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
if command -v llvm-symbolizer >/dev/null; then export ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer)"; fi

failed=0
for name in "${targets[@]}"; do
  binary="build/fuzz/fuzz/$name"
  seeds="fuzz/corpus/$name"
  if [[ ! -x "$binary" || ! -d "$seeds" ]]; then
    echo "$name: no such fuzz target (a program in fuzz/ with seeds in $seeds)" >&2
    failed=1
    continue
  fi
  work="build/fuzz/corpus/$name"
  findings="build/fuzz/findings/$name"
  log="build/fuzz/logs/$name.log"
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  status=0
  "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$work" "$seeds" >"$log" 2>&1 || status=$?
  inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  kept=$(find "$work" -type f | wc -l)
  if [[ $status -eq 0 ]]; then
    echo "$name: ${inputs:-?} inputs in ${seconds} s, nothing found ($kept inputs kept in $work)"
  else
    failed=1
    echo "$name: FOUND a fault after ${inputs:-?} inputs (exit $status); inputs in $findings, log $log:"
    grep -E "^(==[0-9]+==ERROR|SUMMARY|.*runtime error)" "$log" | head -n 5 || tail -n 20 "$log"
  fi
done
exit $failed
