#!/usr/bin/env bash
# ./run shots: screenshots of the real window under Xvfb against the demo server, in the three
# themes: the progress page, the sign-in screen empty, busy and with the error dialog, and the
# inbox frame after signing in; then the conversation (chat_shots): every kind of bubble, the
# view-only notice, the composer in reply and edit mode with an attachment, the action sheet
# and the image preview. Written to shots/ (or $SHOTS_DIR).
set -euo pipefail
build=$1
root=$(cd "$(dirname "$0")/.." && pwd)
out=${SHOTS_DIR:-$root/shots}
mkdir -p "$out"

need=()
for p in xdotool imagemagick xvfb; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${need[@]}"
fi

server="$build/bin/kovalinth-devserver"
app="$build/bin/kovalinth"
email=ana.lima@demo.test
password=demo1234
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
sleep 1

start_server() {  # sets $origin; the server is stopped at exit
  local log="$work/server-$RANDOM.log"
  "$server" --port 0 --no-life "$@" >"$log" 2>&1 &
  pids+=($!)
  origin=
  for _ in $(seq 300); do
    origin=$(grep -m1 -oE '^https?://[^ ]+' "$log" || true)
    [ -n "$origin" ] && return
    sleep 0.1
  done
  echo "demo server did not start" >&2; exit 1
}

shot() { import -window root "$out/$1.png"; echo "  $out/$1.png"; }

for theme in dark light hc; do
  echo "theme $theme"
  home="$work/home-$theme"
  mkdir -p "$home/config/kovalinth" "$home/token" "$home/data" "$home/runtime"
  chmod 700 "$home/token" "$home/runtime"
  printf '{"app-theme": "%s"}\n' "$theme" >"$home/config/kovalinth/preferences.json"

  # A slow server and a stale stored session: the progress page stays while /auth/me waits,
  # and the sign-in takes long enough to see the busy button.
  start_server --delay-ms 2500
  printf '{"api":"%s/api","token":"stale-session"}' "$origin" >"$home/token/zelvorn_token"
  chmod 600 "$home/token/zelvorn_token"
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/runtime \
    KOVALINTH_TOKEN_DIR=$home/token "$app" --server "$origin" >"$work/app-$theme.log" 2>&1 &
  app_pid=$!
  pids+=($app_pid)
  wid=$(xdotool search --sync --name '^Kovalinth$' | head -n 1)
  sleep 1.2; shot "boot-$theme"
  sleep 3;   shot "signin-$theme"

  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool type --delay 15 "$email"; xdotool key Tab
  xdotool type --delay 15 "wrong-password"; xdotool key Return
  sleep 0.8; shot "signin-busy-$theme"
  sleep 3;   shot "signin-error-$theme"

  xdotool key Escape; sleep 0.5
  xdotool key ctrl+a; xdotool type --delay 15 "$password"; xdotool key Return
  sleep 3.5; shot "home-$theme"
  kill "$app_pid" 2>/dev/null || true
done

chat_shots=$(find "$build" -type f -name chat_shots -perm -u+x | head -n 1)
for theme in dark light hc; do
  echo "conversation, theme $theme"
  start_server
  "$chat_shots" "$origin" "$out" "$theme" 2>"$work/chat-$theme.log" ||
    { cat "$work/chat-$theme.log" >&2; exit 1; }
done
echo "done"
