#!/usr/bin/env bash
# The saved-games screen in whole-program runs: "--screen saves" draws it, and a scripted click
# on a board point that lies on a row's "Load" button loads that row, only where a row is.
set -u
program=$1
source "$(dirname "$0")/script_support.sh" store_cli

save() { # name variant
  cat >"$1" <<JSON
{"game": "quillmarsh", "version": 1, "saved": "2024-05-01 12:00", "moves_played": 1,
 "variant": "$2", "players": [{"name": "Ann", "computer": false, "level": "Hard", "look": 0},
 {"name": "Bob", "computer": false, "level": "Easy", "look": 1}], "moves": []}
JSON
}
shot() { # saves folder, picture, more options
  local saves=$1 picture=$2
  shift 2
  "$program" --saves "$saves" --screen saves --shot "$picture" "$@" >"$work/out" 2>"$work/err"
}

mkdir -p "$work/two" "$work/three"
save "$work/two/save-20240502-120000.json" meadow
save "$work/two/save-20240501-120000.json" winter
cp "$work"/two/*.json "$work/three/"
save "$work/three/save-20240430-120000.json" asalto

shot "$work/three" "$work/three.png"; status=$?
[ "$status" -eq 0 ] || fail "--screen saves exited $status: $(cat "$work/err")"
[ -s "$work/three.png" ] || fail "no picture of the saved-games screen"
shot "$work/two" "$work/two.png"
cmp -s "$work/two.png" "$work/three.png" && fail "two and three rows look the same"

# g5 lies on the third row's "Load": it leaves the list with three rows, and does nothing with two.
shot "$work/three" "$work/three-g5.png" --clicks g5
cmp -s "$work/three.png" "$work/three-g5.png" && fail "the click on the third row's Load did nothing"
shot "$work/two" "$work/two-g5.png" --clicks g5
cmp -s "$work/two.png" "$work/two-g5.png" || fail "a click below the last row changed the screen"
# Loading only reads: the files are all still there and unchanged.
[ "$(ls "$work/three" | wc -l)" -eq 3 ] || fail "loading changed the folder: $(ls "$work/three")"
[ ! -e "$work/three/autosave.json" ] || fail "loading wrote the autosave"

finish
