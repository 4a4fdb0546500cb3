#!/bin/sh
# check_child_reports.sh PROBE: run_checked.sh must fail a test whose child has a sanitizer
# report that its parent never saw, print the report, and pass a test whose child is clean.
set -u
checked="$(dirname "$0")/run_checked.sh"
probe=$1
failures=0

# fault | what the report must say (empty: the run must pass)
while IFS='|' read -r fault expected; do
    output=$(sh "$checked" "$probe" "$fault" 2>&1)
    status=$?
    if [ -z "$expected" ]; then
        if [ "$status" -ne 0 ]; then
            echo "FAIL $fault: status $status on a clean child"; echo "$output"; failures=1
        else
            echo "ok   $fault: passed"
        fi
    elif [ "$status" -eq 0 ]; then
        echo "FAIL $fault: the child's report did not fail the run"; echo "$output"; failures=1
    elif ! printf '%s\n' "$output" | grep -q "$expected"; then
        echo "FAIL $fault: no \"$expected\" in the output"; echo "$output"; failures=1
    else
        echo "ok   $fault: status $status, \"$expected\" shown"
    fi
done <<'CASES'
none|
leak|ERROR: LeakSanitizer: detected memory leaks
overflow|ERROR: AddressSanitizer: heap-buffer-overflow
ub|runtime error: signed integer overflow
CASES
exit "$failures"
