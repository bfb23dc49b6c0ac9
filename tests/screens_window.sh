#!/usr/bin/env bash
# A newcomer's way through the menus in a real window under Xvfb: title, New game, a typed name,
# Start game, three moves of the fox by clicks against the computer's geese, Menu, Main menu,
# Continue, and the same game plays on; then New game and Start game over it ask first, and
# "Keep playing" plays on; last a game started by the keyboard alone. Exits 77 without
# Xvfb/xdotool.
set -u
program=$1
engine=$2
source "$(dirname "$0")/window_support.sh"

fox_move() { # plays the fox's first legal move by two clicks and waits for the geese's reply
  local before move
  before=$(autosave_count)
  move=$("$engine" moves meadow "$(autosave_moves)" | head -n 1 | cut -d' ' -f1)
  [ -n "$move" ] || fail "no legal move for the fox after: $(autosave_moves)"
  click_point "${move:0:2}"
  click_point "${move:3:2}"
  wait_for_moves $(( before + 1 )) 5 || fail "the fox's $move did not reach the autosave"
}

start_game_window
click_at 1460 411            # New game
sleep 0.5                    # the setup screen's first frame may wait for its pictures
click_at 480 252             # the fox's name field
sleep 0.5                    # keys typed before the field takes them would be lost
xdotool type --delay 30 "Reynard"
sleep 0.3
click_at 1670 1025           # Start game
for _ in $(seq 100); do [ -f "$work/saves/autosave.json" ] && break; sleep 0.1; done
grep -q '"name":	"Reynard"' "$work/saves/autosave.json" 2>/dev/null ||
  fail "the typed name is not in the game: $(cat "$work/saves/autosave.json" 2>&1)"
wait_for_moves 1 15 || fail "the computer's geese did not open the game"
sleep 1
for turn in 1 2 3; do
  fox_move
  wait_for_moves $(( $(autosave_count) + 1 )) 15 || fail "no reply from the geese"
  sleep 1
done
played=$(autosave_moves)
click_at 1799 1022           # Menu
click_at 960 837             # Main menu
sleep 0.5
click_at 1460 411            # Continue
sleep 0.5
[ "$(autosave_moves)" = "$played" ] || fail "the game changed on the way: $(autosave_moves)"
fox_move
case "$(autosave_moves)" in
  "$played"*) ;;
  *) fail "another game after Continue: $(autosave_moves)" ;;
esac
grep -q '"name":	"Reynard"' "$work/saves/autosave.json" || fail "the name was lost"

# Start game over the unfinished game asks first, and "Keep playing" goes back to it.
leave_question_keeps_the_game() {
  local kept
  wait_for_moves $(( $(autosave_count) + 1 )) 15 || fail "no reply from the geese"
  sleep 1
  kept=$(autosave_moves)
  click_at 1799 1022         # Menu
  click_at 960 573           # New game
  click_at 1670 1025         # Start game: the question, no new game
  sleep 0.5
  [ "$(autosave_moves)" = "$kept" ] || fail "Start game replaced the game unasked: $(autosave_moves)"
  click_at 780 585           # Keep playing
  sleep 0.5
  fox_move
  case "$(autosave_moves)" in
    "$kept"?*) ;;
    *) fail "not the same game after Keep playing: $(autosave_moves)" ;;
  esac
}
leave_question_keeps_the_game

quit_game_window

# The title's column must not move under a click: a game played to its end, Main menu, and
# "New game" clicked where the title draws it opens the setup screen.
finished_game_then_new_game() {
  start_game_window --players hh --screen title --moves "d2-d3 d4-d2 e3-e4 d2-d3 e2-d2 d3-b3 \
e4-e5 b3-a3 c2-c3 a3-b3 d2-e2 b3-d3 e5-e6 d3-d2 c1-c2 d2-d3 e2-d2 d3-e3 e1-e2"
  button_face_at 1230 900 || fail "no Continue on the title during a game"
  click_at 1460 411          # Continue
  click_point e3             # the fox takes the fifth goose and wins
  click_point e1
  wait_for_moves 20 5 || fail "the fox's last jump did not reach the autosave: $(autosave_moves)"
  sleep 2                    # the result panel comes 1440 ms after the last move
  click_at 1328 633          # Main menu
  sleep 0.5
  local new_game=411
  button_face_at 1230 900 && new_game=495 # the column as drawn, with Continue or without
  click_at 1460 "$new_game"  # New game
  sleep 0.5
  button_face_at 1190 930 && button_face_at 1510 1000 ||
    fail "New game did not open the setup screen (clicked at $new_game)"
  quit_game_window
}
finished_game_then_new_game

# The keyboard alone starts a game: Tab to "New game" (the first control without a saved game),
# Enter, Shift+Tab to "Start game" (the setup's last), Enter; the computer's geese open it and
# the fox answers by the arrow keys and Enter.
keyboard_only_start() {
  rm -rf "$work/saves"
  mkdir -p "$work/saves"
  xdotool mousemove 1915 1075 # off the window: the pointer takes no focus
  start_game_window
  xdotool key Tab
  sleep 0.3
  xdotool key Return
  sleep 0.5
  button_face_at 1190 930 && button_face_at 1510 1000 ||
    fail "Tab and Enter did not open the setup screen"
  xdotool key shift+Tab
  sleep 0.3
  xdotool key Return
  wait_for_moves 1 15 || fail "Shift+Tab and Enter did not start a game: $(autosave_moves)"
  sleep 1
  # The fox on d4 by the arrows: the first press rings d4, Enter picks the fox up, Up rings d5
  # (empty at the start), Enter moves there.
  xdotool key --delay 150 Up Return Up Return
  wait_for_moves 2 5 || fail "the fox did not move by the arrows: $(autosave_moves)"
  case "$(autosave_moves)" in
    *"d4-d5"*) ;;
    *) fail "not the fox's d4-d5: $(autosave_moves)" ;;
  esac
  quit_game_window
}
keyboard_only_start
echo "screens_window: all passed"
