#!/usr/bin/env bash
# ./run demo: starts the demo server on a free loopback port and the app against it.
# The server prints its origin on its first line and the demo account after it.
set -euo pipefail
build=$1
server=$(find "$build" -type f -name kovalinth-devserver -perm -u+x | head -n 1)
app="$build/bin/kovalinth"
[ -x "$server" ] || { echo "demo server not built" >&2; exit 1; }

log=$(mktemp)
"$server" --port 0 >"$log" 2>&1 &
server_pid=$!
trap 'kill $server_pid 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 100); do
  origin=$(grep -m1 -oE '^https?://[^ ]+' "$log" || true)
  [ -n "$origin" ] && break
  sleep 0.1
done
[ -n "${origin:-}" ] || { cat "$log" >&2; echo "demo server did not start" >&2; exit 1; }
cat "$log"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display here: running the window under Xvfb (see ./run shots for screenshots)."
  xvfb-run -a -s "-screen 0 1280x800x24" "$app" --server "$origin"
else
  "$app" --server "$origin"
fi
