#!/usr/bin/env bash
# Installs the Debian package into a fresh minimal Debian 12 root and runs it there, as an IT
# team's first install would:
#   - apt-get install ./kovalinth_*.deb, without recommended packages (the Depends alone must do);
#   - the launcher entry, the AppStream file and the icons where the desktop looks for them;
#   - kovalinth --version, with no display;
#   - an offscreen start, as an ordinary user, up to the sign-in screen (the start-up markers'
#     "signin-shown": the first frame that shows it), with its autostart file written;
#   - a second start raises the first and leaves (exit 0); one with another server is refused
#     (exit 2).
# Everything it starts, mounts and unpacks is ended, unmounted and removed when it exits.
#
#   tools/check_package.sh [PATH/kovalinth_VERSION_ARCH.deb]   (default: the one ./run package made)
#
# Needs root (debootstrap, mount, chroot) and Debian's package mirror, taken from this machine's
# apt sources. The minimal root is made once and kept as a tarball in $KOVALINTH_CHECK_CACHE
# (default /var/cache/kovalinth-check), with the downloaded packages beside it, so later runs
# unpack a fresh copy in seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

[ "$(id -u)" -eq 0 ] || { echo "check_package.sh needs root (debootstrap, mount, chroot)" >&2; exit 2; }
deb=${1:-}
if [ -z "$deb" ]; then
  deb=$(ls -t "$ROOT"/build-package/kovalinth_*.deb 2>/dev/null | head -n 1 || true)
fi
[ -f "$deb" ] || { echo "no package: run ./run package first, or give its path" >&2; exit 2; }
deb=$(realpath "$deb")

cache=${KOVALINTH_CHECK_CACHE:-/var/cache/kovalinth-check}
mkdir -p "$cache/archives/partial"
exec 9>"$cache/lock"
flock 9  # one run at a time shares the cache

step() { printf '\n==> %s\n' "$*"; }
fail() { printf '\nFAILED: %s\n' "$*"; exit 1; }

# Debian's mirrors as this machine's apt sources name them (deb822 and one-line forms).
sources() {
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list \
    2>/dev/null || true
}
mirror=$(sources | grep -v '^[[:space:]]*#' | grep -Eo 'https?://[^ ]+/debian/?' | head -n 1 || true)
[ -n "$mirror" ] || { echo "check_package: no Debian mirror in this machine's apt sources" >&2; exit 1; }
security=$(sources | grep -v '^[[:space:]]*#' | grep -Eo 'https?://[^ ]+/debian-security/?' |
  head -n 1 || true)

base=$cache/bookworm-minbase.tar
if [ ! -f "$base" ]; then
  step "Making the minimal Debian 12 root once (debootstrap from $mirror)"
  fresh=$(mktemp -d "$cache/debootstrap.XXXXXX")
  debootstrap --variant=minbase bookworm "$fresh" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    { tail -n 30 "$cache/debootstrap.log"; rm -rf "$fresh"; fail "debootstrap"; }
  tar -C "$fresh" -cf "$base.part" .
  rm -rf "$fresh"
  mv "$base.part" "$base"
fi

root=$(mktemp -d "$cache/root.XXXXXX")
mounts=()
app_pid=

cleanup() {
  set +e
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  # Whatever still runs inside this root was started by this script.
  for attempt in TERM KILL; do
    for proc in /proc/[0-9]*; do
      [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && kill -s "$attempt" "${proc#/proc/}" 2>/dev/null
    done
    sleep 1
  done
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}"
  done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

bind() {  # bind SOURCE TARGET_IN_ROOT [mount options...]
  local target=$root$2
  mkdir -p "$target"
  mount "${@:3}" "$1" "$target"
  mounts+=("$target")
}

step "Fresh root in $root"
tar -C "$root" -xf "$base"
chmod 755 "$root"  # mktemp's 0700 (the tarball's "." too) would shut the user out of "/"
{
  echo "deb $mirror bookworm main"
  echo "deb $mirror bookworm-updates main"
  [ -n "$security" ] && echo "deb $security bookworm-security main"
} >"$root/etc/apt/sources.list"
cat "$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
# Packages do not start services inside the root.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
bind proc /proc -t proc
bind /dev /dev --bind
bind "$cache/archives" /var/cache/apt/archives --bind

in_root() {
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

step "Installing $(basename "$deb")"
dpkg-deb -f "$deb" Package Version Depends
cp "$deb" "$root/tmp/"
apt_log=$root/tmp/apt.log
in_root apt-get update -q >"$apt_log" 2>&1 || { cat "$apt_log"; fail "apt-get update"; }
echo "apt-get install -y --no-install-recommends ./$(basename "$deb")"
in_root sh -c "cd /tmp && apt-get install -y -q --no-install-recommends ./$(basename "$deb")" \
  >"$apt_log" 2>&1 || { tail -n 40 "$apt_log"; fail "apt-get install"; }
grep -E '^[0-9]+ upgraded|^Setting up kovalinth' "$apt_log"
in_root dpkg-query -W -f='${Package} ${Version} ${Status}\n' kovalinth
in_root dpkg-query -W -f='${Status}' kovalinth | grep -q 'install ok installed' ||
  fail "the package did not install"

step "Desktop files under /usr/share"
entry=$(in_root dpkg -L kovalinth | grep '^/usr/share/applications/.*\.desktop$' || true)
[ -n "$entry" ] || fail "no launcher entry in /usr/share/applications"
id=$(basename "$entry" .desktop)
echo "desktop id: $id"
for file in "/usr/share/applications/$id.desktop" "/usr/share/metainfo/$id.metainfo.xml" \
            /usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/"$id.png" \
            "/usr/share/icons/hicolor/scalable/apps/$id.svg"; do
  [ -f "$root$file" ] || fail "missing $file"
  echo "  $file"
done
grep -E '^(Name|Comment|Icon|Exec|Categories|StartupWMClass)=' "$root/usr/share/applications/$id.desktop"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$root/usr/share/applications/$id.desktop")
in_root sh -c "command -v $exec_name" || fail "Exec=$exec_name is not on the PATH"

step "kovalinth --version (no display)"
version=$(in_root kovalinth --version)
echo "$version"
[ "$version" = "Kovalinth $(dpkg-deb -f "$deb" Version)" ] || fail "the version is not the package's"

step "Offscreen start as an ordinary user, up to the sign-in screen"
in_root groupadd --gid 1500 atendente
in_root useradd --create-home --uid 1500 --gid 1500 atendente
mkdir -p "$root/run/user/1500"
chown 1500:1500 "$root/run/user/1500"
chmod 700 "$root/run/user/1500"
as_user() {
  chroot --userspec=1500:1500 --groups=1500 "$root" /usr/bin/env -i \
    PATH=/usr/bin:/bin HOME=/home/atendente USER=atendente LANG=C.UTF-8 \
    XDG_RUNTIME_DIR=/run/user/1500 QT_QPA_PLATFORM=offscreen \
    QT_LOGGING_RULES=kovalinth.app.info=true "$@"
}
log=$root/tmp/first-start.log
as_user KOVALINTH_STARTUP_MARKERS=1 kovalinth >"$log" 2>&1 &
app_pid=$!
for _ in $(seq 240); do
  grep -q '^signin-shown ' "$log" && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.5
done
cat "$log"
grep -q '^signin-shown ' "$log" || fail "the sign-in screen was not shown"
echo "sign-in screen shown (pid $app_pid)"
autostart=/home/atendente/.config/autostart/$id.desktop
[ -f "$root$autostart" ] || fail "no autostart file at $autostart"
echo "autostart file written: $autostart"

step "A second start raises the first and leaves"
set +e
as_user timeout 60 kovalinth
code=$?
set -e
echo "exit code: $code"
[ "$code" -eq 0 ] || fail "the second start ended with $code"
for _ in $(seq 20); do
  grep -q 'another start asked for the window' "$log" && break
  sleep 0.5
done
grep 'another start asked for the window' "$log" || fail "the running copy was not asked for its window"
kill -0 "$app_pid" || fail "the first copy is gone"

step "A start with another server is refused"
set +e
refusal=$(as_user timeout 60 kovalinth --server https://outro.example.com.br 2>&1)
code=$?
set -e
echo "$refusal"
echo "exit code: $code"
[ "$code" -eq 2 ] || fail "a start with another server ended with $code"

step "Stopping the first copy"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=

printf '\nALL CHECKS PASSED: %s on a fresh Debian 12 root\n' "$(basename "$deb")"
