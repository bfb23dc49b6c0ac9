#!/usr/bin/env bash
# The Debian package on a fresh Debian 12, as a user gets it: debootstrap makes a minimal bookworm
# (kept as a tarball in the cache, with the packages apt fetched, so later runs are quick);
# `apt-get install ./quillmarsh_*.deb` in it takes the dependencies from the archive; a user starts
# the game from the desktop entry's Exec line for a headless screenshot; `apt-get remove` (and
# purge, and autoremove of the dependencies) must then leave nothing of the package behind.
# Needs root. `make deb-check` builds the package and runs this.
# Usage: deb_system.sh BUILD_DIR
set -u
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "deb_system: needs root (debootstrap and chroot)"
  exit 77
fi
# A private mount namespace: the chroot's /proc goes away with this script, however it ends.
if [ -z "${QM_DEB_SYSTEM_NS:-}" ]; then
  QM_DEB_SYSTEM_NS=1 exec unshare --mount --propagation private bash "$0" "$@"
fi

deb=$(ls -t "$build"/quillmarsh_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "deb_system: no quillmarsh_*.deb in $build (make deb)"; exit 1; }
version=$(dpkg-deb --field "$deb" Version)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/quillmarsh/debootstrap
tarball=$cache/bookworm-minbase.tar.gz
work=$(mktemp -d "${TMPDIR:-/var/tmp}/qm-deb-system-XXXXXX")
root=$work/root
game_pid=
xvfb_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  umount "$root/proc" 2>/dev/null
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
step() { echo "deb_system: $*"; }
source "$here/png_size.sh"

# The archive this machine installs from, as its apt sources name it.
mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' |
  awk '$2 == "bookworm" { print $1; exit }')
[ -n "$mirror" ] || { echo "deb_system: no bookworm archive in the apt sources"; exit 1; }

mkdir -p "$cache/archives" "$root"
if [ ! -f "$tarball" ]; then
  step "debootstrap bookworm (once; kept in $tarball)"
  if ! debootstrap --variant=minbase bookworm "$work/fresh" "$mirror" >"$work/debootstrap.log" 2>&1; then
    tail -n 20 "$work/debootstrap.log"
    echo "deb_system: debootstrap failed"
    exit 1
  fi
  rm -f "$work"/fresh/var/cache/apt/archives/*.deb
  tar -C "$work/fresh" -czf "$tarball.partial" . && mv "$tarball.partial" "$tarball"
  rm -rf --one-file-system "$work/fresh"
fi
tar -C "$root" -xzf "$tarball"
mount -t proc proc "$root/proc"
in_root() {
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}
player_env=(PATH=/usr/bin:/bin:/usr/games HOME=/home/player LANG=C.UTF-8 SDL_VIDEODRIVER=offscreen
  SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy)
as_player() { chroot --userspec=player:player "$root" env -i "${player_env[@]}" "$@"; }
in_root useradd --create-home player || fail "useradd"
in_root apt-get update -qq >"$work/update.log" 2>&1 || { cat "$work/update.log"; exit 1; }
# Everything on the fresh system, to compare with what the removal leaves.
listing() {
  (cd "$root" && find . -xdev \( -path ./tmp -o -path ./home -o -path ./root -o -path ./var/log \
    -o -path ./run -o -path ./var/cache -o -path ./var/lib/apt -o -path ./var/lib/dpkg \) -prune \
    -o -print) | sort
}
listing >"$work/before"

cp "$deb" "$root/tmp/"
cp "$cache"/archives/*.deb "$root/var/cache/apt/archives/" 2>/dev/null
install_package() {
  step "apt-get install ./$(basename "$deb")"
  if ! in_root sh -c 'cd /tmp && apt-get install -y ./quillmarsh_*.deb' >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    fail "apt-get install failed"
    exit 1
  fi
  in_root dpkg-query -W -f '${Status} ${Version}\n' quillmarsh | grep -qx "install ok installed $version" ||
    fail "quillmarsh $version is not installed"
}
# Nothing of the package may stay once dpkg has let it go: no file it listed, not its folders.
check_gone() { # how it went
  local path status folder
  status=$(in_root dpkg-query -W -f '${db:Status-Status}' quillmarsh 2>/dev/null)
  [ -z "$status" ] || [ "$status" = not-installed ] || fail "dpkg still has quillmarsh after $1: $status"
  while read -r path; do
    if [ -L "$root$path" ] || { [ -e "$root$path" ] && [ ! -d "$root$path" ]; }; then
      fail "left after $1: $path"
    fi
  done <"$work/files"
  for folder in /usr/lib/quillmarsh /usr/share/doc/quillmarsh; do
    [ ! -e "$root$folder" ] || fail "left after $1: $folder"
  done
}
install_package
cp -n "$root"/var/cache/apt/archives/*.deb "$cache/archives/" 2>/dev/null
in_root dpkg -L quillmarsh >"$work/files"

# The game from its menu entry, as a user: the program, its SDL3 and its assets from the package.
[ "$(as_player quillmarsh --version)" = "Quillmarsh $version" ] || fail "quillmarsh --version"
for library in libSDL3.so.0 libSDL3_ttf.so.0; do
  found=$(in_root ldd /usr/lib/quillmarsh/quillmarsh | awk -v l="$library" '$1 == l { print $3 }')
  [ "$found" = "/usr/lib/quillmarsh/$library" ] || fail "the game takes $library from '$found'"
done
entry=$root/usr/share/applications/quillmarsh.desktop
read -r -a exec_line <<<"$(sed -n 's/^Exec=//p' "$entry")"
[ "${exec_line[0]:-}" = /usr/bin/quillmarsh ] || fail "desktop entry Exec: ${exec_line[*]}"
mkdir -p "$root/tmp/player/saves"
in_root chown -R player:player /tmp/player
if ! as_player "${exec_line[@]}" --saves /tmp/player/saves --shot /tmp/player/shot.png \
  >"$work/shot.log" 2>&1; then
  fail "the shot from the desktop entry failed: $(cat "$work/shot.log")"
fi
shot=$root/tmp/player/shot.png
if [ -f "$shot" ] && [ "$(png_size "$shot")" = "1920 1080" ]; then
  # The title's wooden board and the fox's white chest: the pictures, not blank or stand-ins.
  read -r r g b a <<<"$("$build/tests/png_probe" "$shot" 199 209)"
  [ "$r" -gt $((g + 20)) ] || fail "no wooden board in the shot ($r $g $b)"
  read -r r g b a <<<"$("$build/tests/png_probe" "$shot" 530 519)"
  [ "$b" -gt 150 ] || fail "no fox picture in the shot ($r $g $b)"
  cp "$shot" "$build/deb-system-shot.png"
else
  fail "the shot is no 1920x1080 picture"
fi
if grep -E "cannot load|cannot open|debug font" "$work/shot.log"; then
  fail "the installed game missed some of its assets"
fi

# And in a window, as a desktop's menu starts it: the X11 libraries come with the package.
# The chroot reaches this machine's Xvfb through its abstract socket.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(cat "$work/display")
  chroot --userspec=player:player "$root" env -i "${player_env[@]}" SDL_VIDEODRIVER=x11 \
    DISPLAY="$DISPLAY" "${exec_line[@]}" --saves /tmp/player/saves >"$work/window.log" 2>&1 &
  game_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillmarsh$' | head -n 1)
  sleep 1
  if [ -z "$window" ]; then
    fail "no Quillmarsh window from the desktop entry: $(cat "$work/window.log")"
  elif ! kill -0 "$game_pid" 2>/dev/null; then
    fail "the game in its window ended: $(cat "$work/window.log")"
  fi
  kill "$game_pid" "$xvfb_pid" 2>/dev/null
  wait "$game_pid" "$xvfb_pid" 2>/dev/null
  game_pid= xvfb_pid=
else
  echo "note: no Xvfb or xdotool here; the window was not tried"
fi

# With no conffiles and no maintainer scripts, remove already forgets the package; purge is tried
# on a second install.
step "apt-get remove quillmarsh"
in_root apt-get remove -y quillmarsh >"$work/remove.log" 2>&1 || fail "apt-get remove: $(cat "$work/remove.log")"
check_gone "apt-get remove"
install_package
step "apt-get purge quillmarsh, then autoremove --purge"
in_root apt-get purge -y quillmarsh >"$work/purge.log" 2>&1 || fail "apt-get purge: $(cat "$work/purge.log")"
check_gone "apt-get purge"
in_root apt-get autoremove --purge -y >"$work/autoremove.log" 2>&1 ||
  fail "apt-get autoremove: $(cat "$work/autoremove.log")"
listing >"$work/after"
left=$(comm -13 "$work/before" "$work/after")
[ -z "$left" ] || fail "left on the system after purge and autoremove: $left"

if [ "$failures" -eq 0 ]; then
  echo "deb_system: all passed (the shot is $build/deb-system-shot.png)"
  exit 0
fi
exit 1
