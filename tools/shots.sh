#!/usr/bin/env bash
# ./run shots: screenshots of the real window under Xvfb against the demo server, in the three
# themes: the progress page, the sign-in screen empty, busy and with the error dialog, the
# inbox after signing in, the inbox views (each tab, a search, a ticket open beside the list
# at 1280 px, the single pane at 800 px, the error view once the server has stopped), and the
# settings page (loading, loaded, the keyboard focus on the switch and on a theme row,
# scrolled to the end); then the conversation (chat_shots): every kind of bubble, the view-only
# notice, the composer in reply and edit mode with an attachment, the action sheets, the image
# preview, the dialogs of the message and ticket actions and the details sheet, the reactions,
# the day chips of a long conversation, the line of a server that stopped answering. Written to
# shots/ (or $SHOTS_DIR).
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
harness="$build/bin/view_harness"
email=ana.lima@demo.test
password=demo1234
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}" $(cat "$work/servers" 2>/dev/null); do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number, picked by the X server itself.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

start_server() {  # prints the origin
  local log="$work/server-$RANDOM.log"
  "$server" --port 0 --no-life "$@" >"$log" 2>&1 &
  # Called in $(...): the pid goes to a file, since the subshell's pids+=() is lost.
  echo $! >>"$work/servers"
  echo $! >"$work/last-server"
  for _ in $(seq 300); do
    local origin
    origin=$(grep -m1 -oE '^https?://[^ ]+' "$log" || true)
    if [ -n "$origin" ]; then echo "$origin"; return; fi
    sleep 0.1
  done
  echo "demo server did not start" >&2; exit 1
}

# The first window whose name matches, once there is one. Polled rather than `search --sync`:
# a window that vanishes while the search reads it (Qt's short-lived windows at start-up) makes
# xdotool fail with BadWindow, which here is only a reason to look again.
find_window() {
  local w
  for _ in $(seq 300); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    if [ -n "$w" ]; then echo "$w"; return; fi
    sleep 0.1
  done
  echo "no window named $1" >&2; exit 1
}

shot() { import -window root "$out/$1.png"; echo "  $out/$1.png"; }
wshot() { import -window "$wid" "$out/$1.png"; echo "  $out/$1.png"; }  # the window alone

for theme in dark light hc; do
  echo "theme $theme"
  home="$work/home-$theme"
  mkdir -p "$home/config/kovalinth" "$home/token" "$home/data" "$home/runtime"
  chmod 700 "$home/token" "$home/runtime"
  printf '{"app-theme": "%s"}\n' "$theme" >"$home/config/kovalinth/preferences.json"

  # A slow server and a stale stored session: the progress page stays while /auth/me waits,
  # and the sign-in takes long enough to see the busy button.
  origin=$(start_server --delay-ms 2500)
  printf '{"api":"%s/api","token":"stale-session"}' "$origin" >"$home/token/zelvorn_token"
  chmod 600 "$home/token/zelvorn_token"
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/runtime \
    KOVALINTH_TOKEN_DIR=$home/token "$app" --server "$origin" >"$work/app-$theme.log" 2>&1 &
  app_pid=$!
  pids+=($app_pid)
  wid=$(find_window '^Kovalinth$')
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
  # Gone before the next window is searched for: a window vanishing under the search fails it.
  wait "$app_pid" 2>/dev/null || true

  # The inbox against a prompt server, signed in with a session taken over the wire.
  origin=$(start_server)
  server_pid=$(cat "$work/last-server")
  token=$(curl -s -H 'Content-Type: application/json' -H 'Accept: application/json' \
    -d "{\"email\":\"$email\",\"password\":\"$password\"}" "$origin/api/auth/login" |
    python3 -c 'import json,sys; print(json.load(sys.stdin)["token"])')
  printf '{"api":"%s/api","token":"%s"}' "$origin" "$token" >"$home/token/zelvorn_token"
  chmod 600 "$home/token/zelvorn_token"
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/runtime \
    KOVALINTH_TOKEN_DIR=$home/token "$app" --server "$origin" >"$work/inbox-$theme.log" 2>&1 &
  app_pid=$!
  pids+=($app_pid)
  # The title carries the unread count once the first poll is in: "(3) Kovalinth".
  wid=$(find_window 'Kovalinth$')
  xdotool windowmove "$wid" 0 0; xdotool windowsize "$wid" 1280 800
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  sleep 3; wshot "inbox-open-1280-$theme"
  echo "  window title: $(xdotool getwindowname "$wid")"
  tab() { xdotool mousemove --window "$wid" $((48 + 96 * $1)) 90 click 1; sleep 1.5; }
  tab 1; wshot "inbox-queue-1280-$theme"
  tab 2; wshot "inbox-pending-1280-$theme"
  tab 3; wshot "inbox-closed-1280-$theme"
  tab 0
  xdotool mousemove --window "$wid" 200 230 click 1; sleep 1.5; wshot "inbox-selected-1280-$theme"
  xdotool key ctrl+f; xdotool type --delay 20 "ma"; sleep 0.8; wshot "inbox-search-1280-$theme"
  xdotool type --delay 20 "zzz"; sleep 0.8; wshot "inbox-search-empty-1280-$theme"
  xdotool key ctrl+a BackSpace
  xdotool windowsize "$wid" 800 800; sleep 1.5; wshot "inbox-open-800-$theme"
  tab 1; wshot "inbox-queue-800-$theme"
  tab 0
  kill -KILL "$server_pid" 2>/dev/null || true; sleep 0.5  # at once, open connections too
  xdotool key F5; sleep 1.5; wshot "inbox-error-dialog-800-$theme"
  xdotool key Escape; sleep 0.8; wshot "inbox-error-800-$theme"
  # The polls keep failing: past 10 s without an answer the line under the bar says so.
  sleep 12; wshot "inbox-offline-800-$theme"
  kill "$app_pid" 2>/dev/null || true
  # Gone before the next window is searched for: a window vanishing under the search fails it.
  wait "$app_pid" 2>/dev/null || true

  # The settings page pushed on its own (view_harness), signed in against a slow server, so the
  # loading state shows before the company block arrives. The pointer stays off the window.
  origin=$(start_server --delay-ms 2500)
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/runtime \
    KOVALINTH_TOKEN_DIR=$home/token "$harness" --server "$origin" --email "$email" \
    --password "$password" --screen SettingsScreen >"$work/settings-$theme.log" 2>&1 &
  harness_pid=$!
  pids+=($harness_pid)
  wid=$(find_window '^Kovalinth$')
  xdotool mousemove 1270 795
  sleep 1.8; shot "settings-loading-$theme"
  sleep 2.5; shot "settings-$theme"
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool key Tab; sleep 0.3; shot "settings-focus-$theme"
  xdotool key Tab Tab Tab; sleep 0.3; shot "settings-focus-radio-$theme"
  xdotool mousemove 600 400 click --repeat 10 --delay 30 5 mousemove 1270 795
  sleep 0.5; shot "settings-bottom-$theme"
  kill "$harness_pid" 2>/dev/null || true
done

chat_shots=$(find "$build" -type f -name chat_shots -perm -u+x | head -n 1)
for theme in dark light hc; do
  echo "conversation, theme $theme"
  origin=$(start_server)
  "$chat_shots" "$origin" "$out" "$theme" 2>"$work/chat-$theme.log" ||
    { cat "$work/chat-$theme.log" >&2; exit 1; }
  # Three thousand messages a minute apart: two days and more of conversation.
  origin=$(start_server --messages 3000)
  "$chat_shots" "$origin" "$out" "$theme" days 2>"$work/chat-days-$theme.log" ||
    { cat "$work/chat-days-$theme.log" >&2; exit 1; }
done
echo "done"
