# Shared by the real-window tests: an Xvfb display, the program in it, clicks at board points and
# waits on the autosave. Source it after setting program; exits 77 without Xvfb or xdotool.
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "no Xvfb/xdotool"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/qm-window-XXXXXX")
xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/err" ] && sed 's/^/  program: /' "$work/err"; exit 1; }

# The screen's frame buffer is kept in "$work/Xvfb_screen0" (XWD format) for window_pixel.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -fbdir "$work" 3>"$work/display" \
  2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")"; exit 77; }
export DISPLAY=:$(cat "$work/display")
mkdir -p "$work/saves"

# Starts the program in a 1600x900 window with these options and finds and focuses the window.
start_game_window() {
  env -u SDL_VIDEODRIVER SDL_VIDEO_DRIVER=x11 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
    "$program" --saves "$work/saves" "$@" >"$work/out" 2>"$work/err" &
  game_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillmarsh$' | head -n 1)
  [ -n "$window" ] || fail "no Quillmarsh window"
  xdotool windowfocus --sync "$window" || fail "cannot focus the window"
  wait_until_running
}

# The window shows before start-up has loaded the pictures, and clicks queued until the first
# frame would arrive in one frame together. F11 is acted on only by the frame loop and writes
# the settings file at once, so two of them (full screen and back) say the loop is running.
wait_until_running() {
  local want
  for want in 1 0; do
    xdotool key F11
    for _ in $(seq 300); do
      grep -qx "fullscreen $want" "$work/saves/settings.txt" 2>/dev/null && break
      sleep 0.1
    done
    grep -qx "fullscreen $want" "$work/saves/settings.txt" 2>/dev/null ||
      fail "the program did not start its frame loop"
  done
  sleep 0.5
}

# The window position of a logical point (x, y): the 1920x1080 space is shown at 5/6.
window_xy() { echo "$(( $1 * 5 / 6 )) $(( $2 * 5 / 6 ))"; }
# "R G B" of the window at a logical point, read from the frame buffer: an XWD header (its size
# and the colour count are its first and 20th big-endian words, the row length the 13th), the
# colours of 12 bytes each, then rows of 4-byte pixels stored blue, green, red.
window_pixel() { # logical x, y
  local fb=$work/Xvfb_screen0 header line colours X Y WINDOW SCREEN b g r
  read -r header <<<"$(od -An -tu4 --endian=big -N4 "$fb")"
  read -r line <<<"$(od -An -tu4 --endian=big -j48 -N4 "$fb")"
  read -r colours <<<"$(od -An -tu4 --endian=big -j76 -N4 "$fb")"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  set -- $(window_xy "$1" "$2")
  read -r b g r <<<"$(od -An -tu1 -j$(( header + colours * 12 + (Y + $2) * line + (X + $1) * 4 )) -N3 "$fb")"
  echo "$r $g $b"
}
# Whether a logical point shows the face of a button that the pointer is not over.
button_face_at() { [ "$(window_pixel "$1" "$2")" = "84 94 52" ]; }
click_at() { # logical x, y
  set -- $(window_xy "$1" "$2")
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep 0.15
}
# The logical centre of a board point on the play screen (x 440, y 20, size 1040).
point_xy() { # name such as c3
  local column row
  column=$(( $(printf '%d' "'${1:0:1}") - 97 ))
  row=$(( 7 - ${1:1:1} ))
  echo "$(( (column * 1248 + 1456) / 10 + 440 )) $(( (row * 1248 + 1456) / 10 + 20 ))"
}
click_point() { click_at $(point_xy "$1"); }
drag_points() { # from, to
  set -- $(point_xy "$1") $(point_xy "$2")
  local a b c d
  read -r a b <<<"$(window_xy "$1" "$2")"
  read -r c d <<<"$(window_xy "$3" "$4")"
  xdotool mousemove --window "$window" "$a" "$b" mousedown 1
  sleep 0.1
  xdotool mousemove --window "$window" "$(( (a + c) / 2 ))" "$(( (b + d) / 2 ))"
  sleep 0.1
  xdotool mousemove --window "$window" "$c" "$d" mouseup 1
  sleep 0.15
}

# The moves of the autosave, space-separated, and how many.
autosave_moves() {
  grep -o '"[a-g][1-7]-[a-g][1-7]"' "$work/saves/autosave.json" 2>/dev/null | tr -d '"' | tr '\n' ' '
}
autosave_count() { autosave_moves | wc -w; }
# Waits until the autosave holds at least n moves.
wait_for_moves() { # n, seconds
  for _ in $(seq $(( $2 * 10 ))); do [ "$(autosave_count)" -ge "$1" ] && return 0; sleep 0.1; done
  return 1
}

# Asks the program to quit as closing its window would (SIGTERM); it must end with status 0.
quit_game_window() {
  kill -TERM "$game_pid"
  wait "$game_pid"
  local status=$?
  game_pid=
  [ "$status" -eq 0 ] || fail "exit status $status"
}
