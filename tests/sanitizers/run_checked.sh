#!/bin/sh
# Runs one test of the sanitizer tree: run_checked.sh PROGRAM [ARGUMENT...]
#
# The test and every process it starts (the demo server, the app, the soak's children) inherit
# the sanitizers' options; here each of them also writes its reports into a folder of this run
# alone. A child's report would otherwise go to a pipe its test never reads, or be lost when the
# test only stops the child. Any report there fails the test and is printed with its output,
# whatever the test itself concluded.
set -u

reports=$(mktemp -d "${TMPDIR:-/tmp}/kovalinth-sanitizers.XXXXXX") || exit 1
trap 'rm -rf "$reports"' EXIT

to_reports="log_path=$reports/report:log_exe_name=1"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}$to_reports"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}$to_reports"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}$to_reports"

"$@"
status=$?

found=0
for report in "$reports"/report.*; do
    [ -e "$report" ] || continue
    found=1
    echo "==== sanitizer report: $(basename "$report")" >&2
    cat "$report" >&2
done
if [ "$found" -eq 1 ]; then
    echo "==== the run above has sanitizer reports: failed" >&2
    # 77 would read as "skipped".
    case $status in 0 | 77) exit 1 ;; *) exit "$status" ;; esac
fi
exit "$status"
