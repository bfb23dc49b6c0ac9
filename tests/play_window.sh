#!/usr/bin/env bash
# A real window under Xvfb: a person plays the geese by real clicks and drags, and then once by
# the arrow keys and Enter alone, against the computer's fox; each move and each reply reaches
# the autosave; a click on the move list shows the review's banner and Escape ends it. Exits 77
# without Xvfb/xdotool.
set -u
program=$1
engine=$2
source "$(dirname "$0")/window_support.sh"

start_game_window --players ch
for _ in $(seq 100); do [ -f "$work/saves/autosave.json" ] && break; sleep 0.1; done
[ -f "$work/saves/autosave.json" ] || fail "no autosave after the start"
for turn in 1 2 3 4; do
  before=$(autosave_count)
  grep -q '"winner"' "$work/saves/autosave.json" && break
  # The engine lists the geese's legal moves in this position; take the first one.
  move=$("$engine" moves meadow "$(autosave_moves)" | head -n 1 | cut -d' ' -f1)
  [ -n "$move" ] || break
  if [ $(( turn % 2 )) -eq 1 ]; then
    click_point "${move:0:2}"
    click_point "${move:3:2}"
  else
    drag_points "${move:0:2}" "${move:3:2}"
  fi
  wait_for_moves $(( before + 1 )) 5 || fail "move $turn ($move) did not reach the autosave"
  wait_for_moves $(( before + 2 )) 15 || fail "no reply from the fox after $move"
  sleep 1 # the reply's animation: the board takes no input until it is over
done
[ "$(autosave_count)" -ge 8 ] || fail "only $(autosave_count) moves: $(autosave_moves)"

# The arrow keys walk the focus ring from d4 (where the first press puts it) up or down the d
# line, which every row has, then along the row; each step goes to the straight neighbour.
arrows_from_d4() { # point name
  local column=$(( $(printf '%d' "'${1:0:1}") - 100 )) row=$(( ${1:1:1} - 4 )) keys="Up"
  while [ "$row" -gt 0 ]; do keys+=" Up"; row=$(( row - 1 )); done
  while [ "$row" -lt 0 ]; do keys+=" Down"; row=$(( row + 1 )); done
  while [ "$column" -gt 0 ]; do keys+=" Right"; column=$(( column - 1 )); done
  while [ "$column" -lt 0 ]; do keys+=" Left"; column=$(( column + 1 )); done
  echo "$keys"
}
if ! grep -q '"winner"' "$work/saves/autosave.json"; then
  before=$(autosave_count)
  move=$("$engine" moves meadow "$(autosave_moves)" | head -n 1 | cut -d' ' -f1)
  # A goose steps up, left or right: one more arrow from its point to the target.
  step=Up
  [ "${move:0:1}" \< "${move:3:1}" ] && step=Right
  [ "${move:0:1}" \> "${move:3:1}" ] && step=Left
  # shellcheck disable=SC2046 # one key a word
  xdotool key --delay 80 $(arrows_from_d4 "${move:0:2}") Return "$step" Return
  wait_for_moves $(( before + 1 )) 5 || fail "the move $move by keys did not reach the autosave"
  wait_for_moves $(( before + 2 )) 15 || fail "no reply from the fox after $move by keys"
fi

# The move list: a click on its first line shows the review's banner over the board's top edge,
# and Escape takes it away again, the game as it was.
dark_banner() { # the banner's dark fill under its text
  local r g b
  read -r r g b <<<"$(window_pixel 960 56)"
  [ "$r" -lt 70 ] && [ "$g" -lt 70 ] && [ "$b" -lt 60 ]
}
played=$(autosave_moves)
dark_banner && fail "a banner before any review"
click_at 1700 547            # the list's first line
sleep 0.5
dark_banner || fail "no banner after a click on the list's first line: $(window_pixel 960 56)"
xdotool key Escape
sleep 0.5
dark_banner && fail "the banner stayed after Escape"
[ "$(autosave_moves)" = "$played" ] || fail "the review changed the game: $(autosave_moves)"
quit_game_window
echo "play_window: all passed ($(autosave_moves))"
