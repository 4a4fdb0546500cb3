#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for SECONDS each, on a copy of its seed corpus
# (the committed corpus never grows by itself), and prints per target the inputs run and the
# findings (crash, leak, timeout and out-of-memory inputs, with their paths).
# Exit status 1 when anything was found.
#   tools/fuzz.sh BUILD_DIR SECONDS
set -uo pipefail
BUILD=$1
SECONDS_EACH=$2
ROOT=$(cd "$(dirname "$0")/.." && pwd)
WORK=$BUILD/fuzz-runs
rm -rf "$WORK"
mkdir -p "$WORK"

found=0
printf '%-22s %12s  %s\n' target runs findings
for program in "$BUILD"/tests/fuzz/fuzz_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  target=$(basename "$program")
  name=${target#fuzz_}
  dir=$WORK/$name
  mkdir -p "$dir/corpus" "$dir/findings"
  cp -r "$ROOT/tests/fuzz/corpus/$name/." "$dir/corpus/" 2>/dev/null || true
  # ASan's leak check covers each input; Qt's caches filled once per process are not leaks.
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=print_stacktrace=1 \
    "$program" "$dir/corpus" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$dir/findings/" -print_final_stats=1 >"$dir/log" 2>&1
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
  # A run that stopped at a finding prints no final statistics: its last status line counts.
  [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]\+\).*/\1/p' "$dir/log" | tail -1)
  mapfile -t findings < <(find "$dir/findings" -type f | sort)
  if [ ${#findings[@]} -eq 0 ]; then
    printf '%-22s %12s  %s\n' "$name" "${runs:-?}" 0
  else
    found=1
    printf '%-22s %12s  %s\n' "$name" "${runs:-?}" "${#findings[@]} (log: $dir/log)"
    printf '    %s\n' "${findings[@]}"
  fi
done
exit $found
