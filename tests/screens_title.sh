#!/usr/bin/env bash
# The title screen in whole-program runs: where the menu column starts with and without a game to
# continue, and "Continue" and "Load game" reached by scripted clicks on board points that lie on
# those buttons (g5 on the first row of the column, g3 on the fourth).
set -u
program=$1
probe=$2
source "$(dirname "$0")/script_support.sh" screens_title
shot() { # saves folder, picture, more options
  local saves=$1 picture=$2
  shift 2
  mkdir -p "$saves"
  "$program" --saves "$saves" --shot "$picture" "$@" >"$work/out" 2>"$work/err" ||
    fail "shot $picture exited $?: $(grep -v 'cannot load' "$work/err")"
}
# "button" when the pixel is a button's face, else "-".
looks() { # picture x y
  local r g b a
  read -r r g b a <<<"$("$probe" "$1" "$2" "$3")"
  if [ "$r" -eq 84 ] && [ "$g" -eq 94 ] && [ "$b" -eq 52 ]; then echo button; else echo -; fi
}
# The play screen's "Menu" button.
on_play_screen() { [ "$("$probe" "$1" 1716 998)" = "84 94 52 255" ]; }

# No autosave: "New game" at 376 and "Quit" at 796.
shot "$work/none" "$work/none.png"
[ "$(looks "$work/none.png" 1230 380)" = button ] || fail "no button at 376"
[ "$(looks "$work/none.png" 1230 830)" = button ] || fail "no Quit at 796"
[ "$(looks "$work/none.png" 1230 900)" = - ] || fail "a button below Quit without an autosave"

# A finished game in the autosave hides "Continue".
mkdir -p "$work/finished"
shot "$work/finished" "$work/made.png" --moves "d2-d3 d4-d2 e3-e4 d2-d3 e2-d2 d3-b3 e4-e5 b3-a3 c2-c3 a3-b3 d2-e2 b3-d3 e5-e6 d3-d2 c1-c2 d2-d3 e2-d2 d3-e3 e1-e2 e3-e1"
grep -q '"moves_played":	20' "$work/finished/autosave.json" || fail "the finished game was not autosaved"
shot "$work/finished" "$work/finished.png"
[ "$(looks "$work/finished.png" 1230 900)" = - ] || fail "Continue for a finished game"

# An unfinished game: "Continue" at 376 and "Quit" at 880; g5 continues it on the play screen.
shot "$work/open" "$work/made.png" --moves "c3-c4 d4-b4"
shot "$work/open" "$work/open.png"
[ "$(looks "$work/open.png" 1230 900)" = button ] || fail "no Quit at 880 with an autosave"
on_play_screen "$work/open.png" && fail "the title looks like the play screen"
shot "$work/open" "$work/continued.png" --clicks g5
on_play_screen "$work/continued.png" || fail "Continue did not open the play screen"
[ -z "$(ls "$work/open" | grep -v -e '^autosave.json$' -e '^settings.txt$')" ] ||
  fail "continuing wrote files: $(ls "$work/open")"

# g3 lies on "Load game" below "Continue": the saved-games screen opens.
shot "$work/open" "$work/load.png" --clicks g3
cmp -s "$work/open.png" "$work/load.png" && fail "Load game did nothing"
on_play_screen "$work/load.png" && fail "Load game opened the play screen"

finish
