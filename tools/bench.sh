#!/usr/bin/env bash
# ./run bench: prints the performance figures (release build). Never fails on a time.
set -euo pipefail
build=$1
bench="$build/tests/bench"
export QT_QPA_PLATFORM=offscreen

echo "== Decoding server answers into records"
"$bench/bench_decode"
echo
echo "== Demo server throughput (loopback)"
"$bench/bench_devserver"
echo
echo "== Start-up beside a bare Qt Quick window"
"$bench/bench_startup"
echo
echo "== Inbox with 10,000 tickets"
"$bench/bench_inbox"

echo "== The conversation: 10,000 messages with photos, offscreen"
"$bench/bench_chat"
