#!/usr/bin/env bash
# Whole-program screenshot runs, headless: exit statuses, the picture's size, the failure line.
set -u
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/script_support.sh" shell_shot

source "$(dirname "$0")/png_size.sh"

run() { "$program" --saves "$work/saves" "$@" >"$work/out" 2>"$work/err"; }
# Waits until the platform has taken SIGTERM over (bit 15 of the caught signals): from then on
# it is a quit request. However slowly a loaded machine starts the program; fails when the
# program ends first. Until it has started the program, the background job is a copy of this
# shell, which catches SIGTERM too (for its EXIT trap) and dies of it: the bit counts only once
# the process is the program.
sigterm_taken_over() { # pid
  local caught
  while kill -0 "$1" 2>/dev/null; do
    if [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$(readlink -f "$program")" ]; then
      caught=$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null)
      [ -n "$caught" ] && (( 0x$caught & 0x4000 )) && return 0
    fi
    sleep 0.05
  done
  fail "the program ended before it took SIGTERM over"
  return 1
}
mkdir -p "$work/saves"

# "--shot" alone: a 1920x1080 PNG, exit 0, and no sound at all: nothing about it is logged.
run --shot "$work/a.png"; status=$?
[ "$status" -eq 0 ] || fail "plain shot exited $status: $(cat "$work/err")"
[ "$(head -c 8 "$work/a.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "not a PNG"
[ "$(png_size "$work/a.png")" = "1920 1080" ] || fail "size $(png_size "$work/a.png")"
grep -qi sound "$work/err" && fail "a screenshot run logged about sound: $(cat "$work/err")"
[ ! -e "$work/saves/settings.txt" ] || fail "a screenshot run wrote the settings file"

# "--size": the picture is the whole window, bars and all; a size that is none is logged and the
# picture keeps the usual size.
run --size 2560x1080 --shot "$work/wide.png"; status=$?
[ "$status" -eq 0 ] || fail "wide shot exited $status: $(cat "$work/err")"
[ "$(png_size "$work/wide.png")" = "2560 1080" ] || fail "wide size $(png_size "$work/wide.png")"
run --size 20x20000 --shot "$work/odd.png"; status=$?
[ "$status" -eq 0 ] || fail "odd-size shot exited $status: $(cat "$work/err")"
grep -q "not a window size: 20x20000" "$work/err" || fail "no size line: $(cat "$work/err")"
[ "$(png_size "$work/odd.png")" = "1920 1080" ] || fail "odd size $(png_size "$work/odd.png")"

# A folder that does not exist: one "cannot write" line with the path, exit 1.
run --shot "$work/none/b.png"; status=$?
[ "$status" -eq 1 ] || fail "unwritable shot exited $status"
grep -q "cannot write $work/none/b.png: ." "$work/err" || fail "no failure line: $(cat "$work/err")"
[ ! -e "$work/none" ] || fail "the missing folder was made"

# Pointer, clicks, waiting and a starting screen together still give the picture.
run --mouse 960,540 --clicks "d5>d4 c3" --wait 50 --anim 100 --screen menu --shot "$work/c.png"
status=$?
[ "$status" -eq 0 ] || fail "scripted shot exited $status: $(cat "$work/err")"
[ "$(png_size "$work/c.png")" = "1920 1080" ] || fail "scripted size $(png_size "$work/c.png")"

# A settings file that asks for full screen never makes the hidden window full screen.
printf 'fullscreen 1\n' >"$work/saves/settings.txt"
run --shot "$work/d.png"; status=$?
[ "$status" -eq 0 ] || fail "full-screen settings shot exited $status"
[ "$(png_size "$work/d.png")" = "1920 1080" ] || fail "full-screen settings size $(png_size "$work/d.png")"

# "--saves" with an empty value is the working folder; one too long is refused before anything
# starts, with one line, and no picture.
mkdir -p "$work/cwd"
(cd "$work/cwd" && "$program" --saves "" --shot "$work/e.png" >"$work/out" 2>"$work/err"); status=$?
[ "$status" -eq 0 ] || fail "empty saves folder exited $status: $(cat "$work/err")"
long_folder=$work/$(printf 'x%.0s' $(seq 950))
"$program" --saves "$long_folder" --shot "$work/f.png" >"$work/out" 2>"$work/err"; status=$?
[ "$status" -eq 1 ] || fail "a saves folder too long exited $status"
grep -q "^saves folder name too long: ${long_folder:0:60}\.\.\.\$" "$work/err" || fail "no too-long line: $(cat "$work/err")"
[ ! -e "$work/f.png" ] || fail "a picture was written with a saves folder too long"

# A window or renderer that cannot be made is logged as well as shown in a message box.
SDL_RENDER_DRIVER=no-such-renderer "$program" --saves "$work/saves" --shot "$work/g.png" \
  >"$work/out" 2>"$work/err"; status=$?
[ "$status" -eq 1 ] || fail "a missing renderer exited $status"
[ -s "$work/err" ] || fail "a missing renderer left nothing on stderr"

# SIGTERM (as SIGINT, which a background job here ignores) during a long wait ends the run with
# status 1 and no picture. The wait (ten minutes) is longer than the test may run, so a run that
# waits it out fails the test; how soon after the request it ends is up to the machine's load.
"$program" --saves "$work/saves" --wait 600000 --shot "$work/h.png" >"$work/out" 2>"$work/err" &
pid=$!
sigterm_taken_over "$pid"
kill -TERM "$pid"
wait "$pid"; status=$?
[ "$status" -eq 1 ] || fail "interrupted shot exited $status"
[ ! -e "$work/h.png" ] || fail "an interrupted shot wrote a picture"

# A long click list stops at a quit request between two clicks, as the live frames do: one that
# ran on to its end would write the picture and exit 0.
clicks=$(printf 'd4 %.0s' $(seq 20000))
"$program" --saves "$work/saves" --clicks "$clicks" --shot "$work/i.png" >"$work/out" 2>"$work/err" &
pid=$!
sigterm_taken_over "$pid"
kill -TERM "$pid"
wait "$pid"; status=$?
[ "$status" -eq 1 ] || fail "a click list stopped by SIGTERM exited $status"
[ ! -e "$work/i.png" ] || fail "a click list stopped by SIGTERM wrote a picture"

# A known option as the last word, without its value, is refused before anything starts (not
# taken for a run in a window, which would not end by itself).
for option in --shot --saves --wait --clicks; do
  timeout 20 "$program" --saves "$work/saves" "$option" >"$work/out" 2>"$work/err"; status=$?
  [ "$status" -eq 2 ] || fail "$option without its value exited $status"
  grep -q -- "^$option needs " "$work/err" || fail "$option without its value: $(cat "$work/err")"
done
grep -qx -- "--clicks needs a click list" "$work/err" || fail "the --clicks line: $(cat "$work/err")"
timeout 20 "$program" --saves "$work/saves" --shot >"$work/out" 2>"$work/err"
grep -qx -- "--shot needs a file name" "$work/err" || fail "the --shot line: $(cat "$work/err")"

# A missing "--saves" folder is made with its parents, private to the player; a file in its
# place is refused with one line, exit 1 and no picture.
run_saves() { "$program" --saves "$1" --shot "$2" >"$work/out" 2>"$work/err"; }
run_saves "$work/made/deeper/saves" "$work/j.png"; status=$?
[ "$status" -eq 0 ] || fail "a missing saves folder exited $status: $(cat "$work/err")"
for folder in made made/deeper made/deeper/saves; do
  [ "$(stat -c %a "$work/$folder" 2>&1)" = 700 ] || fail "$folder: $(stat -c %a "$work/$folder" 2>&1)"
done
printf 'a file' >"$work/plain"
for folder in "$work/plain" "$work/plain/saves"; do
  run_saves "$folder" "$work/k.png"; status=$?
  [ "$status" -eq 1 ] || fail "saves folder $folder exited $status"
  grep -qx "cannot use the saves folder $folder: Not a directory" "$work/err" ||
    fail "saves folder $folder: $(cat "$work/err")"
  [ ! -e "$work/k.png" ] || fail "a picture was written with the saves folder $folder"
done

# Without "--saves" a screenshot shows the player's own folder (its autosave's Continue) and
# writes nothing there: not the game it starts, not a setting or a "Save game" it clicks.
user=$work/home/Quillmarsh/Quillmarsh
mkdir -p "$user"
"$program" --saves "$user" --moves c3-c4 --shot "$work/l.png" >"$work/out" 2>"$work/err" ||
  fail "cannot make the player's folder: $(cat "$work/err")"
printf 'volume 3\n' >"$user/settings.txt"
listing() { (cd "$user" && ls -l --time-style=full-iso && md5sum -- *); }
before=$(listing)
XDG_DATA_HOME=$work/home "$program" --shot "$work/user.png" >"$work/out" 2>"$work/err" ||
  fail "a shot of the player's folder failed: $(cat "$work/err")"
run_saves "$user" "$work/own.png"
cmp -s "$work/user.png" "$work/own.png" || fail "the player's folder was not read"
cmp -s "$work/user.png" "$work/a.png" && fail "the title of the player's folder offers no Continue"
for options in "--variant asalto --players hh" "--screen settings --clicks d6" \
  "--players hh --screen menu --clicks d6"; do
  # shellcheck disable=SC2086 # the options are words
  XDG_DATA_HOME=$work/home "$program" $options --shot "$work/m.png" >"$work/out" 2>"$work/err" ||
    fail "$options in the player's folder failed: $(cat "$work/err")"
  [ "$(listing)" = "$before" ] || fail "$options changed the player's folder: $(ls "$user")"
done
# With "--saves" the same clicks write, as in a window.
mkdir -p "$work/own"
"$program" --saves "$work/own" --screen settings --clicks d6 --shot "$work/n.png" >"$work/out" 2>&1
[ -s "$work/own/settings.txt" ] || fail "a setting clicked with --saves was not written"

# The same command gives the same bytes: the picture's clock does not follow the process's, and
# the throbbing of a selection's targets or a lesson's rings is the same in every run.
for options in "" "--players hh --clicks c3" "--lesson 1" "--players hh --moves c3-c4 --anim 200"; do
  for copy in 1 2; do
    # shellcheck disable=SC2086 # the options are words
    run $options --shot "$work/same$copy.png" || fail "$options: $(cat "$work/err")"
  done
  cmp -s "$work/same1.png" "$work/same2.png" || fail "two runs of '$options' differ"
done
# libpng reads what the threaded writer joined; so does ImageMagick when it is installed.
[ "$(png_size "$work/same1.png")" = "1920 1080" ] || fail "size $(png_size "$work/same1.png")"
if [ -x /usr/bin/identify ]; then
  [ "$(/usr/bin/identify -format '%w %h' "$work/same1.png" 2>&1)" = "1920 1080" ] ||
    fail "ImageMagick: $(/usr/bin/identify "$work/same1.png" 2>&1)"
fi
# A temporary left by a killed run does not stop the next picture to the same path.
printf 'half a picture' >"$work/stale.png.tmp"
run --shot "$work/stale.png"; status=$?
[ "$status" -eq 0 ] || fail "a stale temporary: exit $status: $(cat "$work/err")"
[ ! -e "$work/stale.png.tmp" ] || fail "the stale temporary is still there"

finish
