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

if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$prefix"
    "$wine" wineboot --init >/dev/null 2>&1
    "$wineserver" -w
fi

"$wine" "$program"
status=$?
"$wineserver" -k >/dev/null 2>&1
exit $status
