#!/bin/sh
# Runs a Windows test program under Wine in its own prefix and stops that prefix's wineserver
# afterwards, whatever the outcome.
#   run_under_wine.sh WINE WINESERVER PREFIX PROGRAM.exe
set -u
wine=$1
wineserver=$2
prefix=$3
program=$4

WINEPREFIX=$prefix
WINEDEBUG=-all
# No Mono or Gecko installer prompts while the prefix is created.
WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES

# Wine creates the prefix on first use (a few seconds) before it starts the program.
mkdir -p "$prefix"
log=$prefix.stderr.log
"$wine" "$program" 2>"$log"
status=$?
[ $status -eq 0 ] || cat "$log" >&2
# Stop this prefix's server at once instead of letting it linger for its idle timeout.
"$wineserver" -k >/dev/null 2>&1
exit $status
