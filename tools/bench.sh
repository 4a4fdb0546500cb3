#!/usr/bin/env bash
# ./run bench: prints the performance figures (release build). Never fails on a time.
# The start-up figures come in four settings: offscreen and on a real X server (Xvfb), each
# without a session bus (token in a folder) and with a private session bus (token looked up in
# the system keychain). Everything started here is ended on the way out.
set -euo pipefail
build=$1
bench="$build/tests/bench"
rounds=${BENCH_ROUNDS:-7}
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do
    # Services the bus started on demand (the keyring) are its children: end them too.
    for c in $(pgrep -P "$p" 2>/dev/null || true); do kill "$c" 2>/dev/null || true; done
    kill "$p" 2>/dev/null || true
  done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Waits until the file has a line; prints it.
first_line() {
  local file=$1
  for _ in $(seq 100); do
    if [ -s "$file" ]; then head -n 1 "$file"; return 0; fi
    sleep 0.05
  done
  return 1
}

echo "== Decoding server answers into records"
"$bench/bench_decode"
echo
echo "== Demo server throughput (loopback)"
"$bench/bench_devserver"
echo

display=
if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  pids+=($!)
  number=$(first_line "$work/display") && display=":$number"
fi

# A private session bus whose services (the keyring) see a throw-away home and no display, so
# nothing touches the real keyring or shows a prompt.
bus=
if command -v dbus-daemon >/dev/null; then
  mkdir -p "$work/bus-home"
  env -u DISPLAY HOME="$work/bus-home" XDG_DATA_HOME="$work/bus-home/data" \
    XDG_CONFIG_HOME="$work/bus-home/config" XDG_RUNTIME_DIR="$work/bus-home" \
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >/dev/null 2>&1 &
  pids+=($!)
  bus=$(first_line "$work/bus") || bus=
fi

# Without a graphics device the app draws with Qt Quick's software renderer; on the X server the
# bare window is then also measured drawn that way, beside Qt's default.
bare_software=()
[ -n "$(ls -A /dev/dri 2>/dev/null)" ] || bare_software=(--bare-software)

echo "== Start-up beside a bare Qt Quick window"
"$bench/bench_startup" --rounds "$rounds" --platform offscreen
echo
if [ -n "$display" ]; then
  DISPLAY=$display "$bench/bench_startup" --rounds "$rounds" --platform xcb "${bare_software[@]}"
else
  echo "(Xvfb is not installed: no figures on a real X server)"
fi
echo
if [ -n "$bus" ]; then
  DBUS_SESSION_BUS_ADDRESS=$bus "$bench/bench_startup" --rounds "$rounds" --platform offscreen --keychain
  if [ -n "$display" ]; then
    echo
    DISPLAY=$display DBUS_SESSION_BUS_ADDRESS=$bus \
      "$bench/bench_startup" --rounds "$rounds" --platform xcb --keychain "${bare_software[@]}"
  fi
else
  echo "(dbus-daemon is not installed: no figures with a session bus)"
fi
echo
echo "== Inbox with 10,000 tickets"
"$bench/bench_inbox"
echo
echo "== The conversation: 10,000 messages with photos, offscreen"
"$bench/bench_chat"
echo
echo "== The composer's spelling check: a 2,000-character draft"
QT_QPA_PLATFORM=offscreen "$bench/bench_spelling"
echo
echo "== At rest: 1,000 tickets and a 5,000-message conversation open, the clientele on"
if [ -n "$display" ]; then
  # A window manager, so that a minimised window is iconified (unmapped and no longer drawn)
  # as on a desktop; on a bare X server it stays on screen. twm with the server's built-in
  # font, placing windows itself (by default it waits for a click).
  if command -v twm >/dev/null; then
    printf '%s\n' RandomPlacement 'UsePPosition "on"' NoTitle 'TitleFont "fixed"' \
      'ResizeFont "fixed"' 'MenuFont "fixed"' 'IconFont "fixed"' 'IconManagerFont "fixed"' \
      >"$work/twmrc"
    DISPLAY=$display twm -f "$work/twmrc" >/dev/null 2>&1 &
    pids+=($!)
  fi
  DISPLAY=$display QT_QPA_PLATFORM=xcb "$bench/bench_idle"
else
  "$bench/bench_idle"
fi
echo
echo "== Poll load: simulated attendants against the demo server, 30 s each"
python3 "$(dirname "$0")/poll_load.py" "$build/bin/kovalinth-devserver"
