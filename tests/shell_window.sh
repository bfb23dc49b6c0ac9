#!/usr/bin/env bash
# A real window under Xvfb: a screenshot run at full size, F11 writes "fullscreen 1" at once, a
# quit request ends with status 0.
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -u
program=$1
source "$(dirname "$0")/window_support.sh"
source "$(dirname "$0")/png_size.sh"

# With no wait nothing pumps the window system's events before the read-back, yet the picture
# has the full 1920x1080 that the hidden window was resized to.
env -u SDL_VIDEODRIVER SDL_VIDEO_DRIVER=x11 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
  "$program" --saves "$work/saves" --wait 0 --shot "$work/x11.png" >"$work/out" 2>"$work/err" ||
  fail "the x11 screenshot run failed"
[ "$(png_size "$work/x11.png")" = "1920 1080" ] || fail "x11 screenshot size $(png_size "$work/x11.png")"

env -u SDL_VIDEODRIVER SDL_VIDEO_DRIVER=x11 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
  "$program" --saves "$work/saves" >"$work/out" 2>"$work/err" &
game_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillmarsh$' | head -n 1)
[ -n "$window" ] || fail "no Quillmarsh window"
[ ! -e "$work/saves/settings.txt" ] || fail "settings written before any change"

# No window manager: give the window the keyboard focus, then type into it.
xdotool windowfocus --sync "$window" || fail "cannot focus the window"
xdotool key F11
for _ in $(seq 100); do grep -qx 'fullscreen 1' "$work/saves/settings.txt" 2>/dev/null && break; sleep 0.1; done
grep -qx 'fullscreen 1' "$work/saves/settings.txt" 2>/dev/null ||
  fail "settings.txt after F11: $(cat "$work/saves/settings.txt" 2>&1)"
# The seven settings, the window's six lines and the setup's nine.
[ "$(wc -l <"$work/saves/settings.txt")" -eq 22 ] || fail "settings.txt has not its 22 lines"

# Alt+Enter flips it back.
xdotool key alt+Return
for _ in $(seq 100); do grep -qx 'fullscreen 0' "$work/saves/settings.txt" && break; sleep 0.1; done
grep -qx 'fullscreen 0' "$work/saves/settings.txt" || fail "Alt+Enter did not write fullscreen 0"

# The platform turns SIGTERM into a quit request, as it does for closing the last window.
kill -TERM "$game_pid"
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "still running after the quit request"
wait "$game_pid"
status=$?
game_pid=
[ "$status" -eq 0 ] || fail "exit status $status"
[ ! -e "$work/saves/settings.txt.tmp" ] || fail "a .tmp file was left behind"

# The window comes back as it was left: its size and place; a size beyond the display is cut to
# it, and a place off every display is dropped.
geometry() { # the window's "X Y W H"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "$X $Y $WIDTH $HEIGHT"
}
open_window() {
  env -u SDL_VIDEODRIVER SDL_VIDEO_DRIVER=x11 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
    "$program" --saves "$work/saves" >"$work/out" 2>"$work/err" &
  game_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillmarsh$' | head -n 1)
  [ -n "$window" ] || fail "no Quillmarsh window"
  sleep 0.5
}
close_window() {
  kill -TERM "$game_pid"
  wait "$game_pid" || fail "exit status $? after the quit request"
  game_pid=
}
setting() { sed -n "s/^$1 //p" "$work/saves/settings.txt"; }
open_window
xdotool windowsize --sync "$window" 1280 720
xdotool windowmove --sync "$window" 100 60
sleep 0.5
close_window
[ "$(setting window_w) $(setting window_h)" = "1280 720" ] ||
  fail "the window's size was not kept: $(cat "$work/saves/settings.txt")"
[ "$(setting window_placed) $(setting window_x) $(setting window_y)" = "1 100 60" ] ||
  fail "the window's place was not kept: $(cat "$work/saves/settings.txt")"
open_window
read -r x y w h <<<"$(geometry)"
[ "$w $h" = "1280 720" ] || fail "the window came back at $w x $h"
[ "$x $y" = "100 60" ] || fail "the window came back at $x,$y"
close_window

sed -i -e 's/^window_w .*/window_w 5000/' -e 's/^window_h .*/window_h 3000/' \
  -e 's/^window_x .*/window_x 9000/' "$work/saves/settings.txt"
open_window
read -r x y w h <<<"$(geometry)"
[ "$w" -le 1920 ] && [ "$h" -le 1080 ] || fail "a window of $w x $h on a 1920x1080 display"
[ "$x" -lt 1920 ] || fail "the window opened off the display at $x,$y"
close_window
echo "shell_window: all passed"
