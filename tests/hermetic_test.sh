#!/usr/bin/env bash
# The launcher every test runs through (tests/hermetic.sh) gives each run a fresh home of its own,
# and so a player's folders are neither read nor written by a test: under a home holding planted
# tables, an autosave and a settings file, runs of the program, the engine and the game's own
# tests through the launcher see none of them and leave them as they were.
set -u
launcher=$1
program=$2
engine=$3
test_play=$4
source "$(dirname "$0")/script_support.sh" hermetic

# The launcher's own folders: fresh, empty, private where they must be, gone afterwards, and the
# command's exit status passed on.
mkdir -p "$work/tmp"
names=(HOME XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_RUNTIME_DIR)
# Each folder's name, its mode and how many entries it holds.
probe='for name in '"${names[*]}"'; do
  printf "%s %s %s %s\n" $name "${!name}" $(stat -c %a "${!name}") $(ls -A "${!name}" | wc -l)
done
exit 3'
TMPDIR=$work/tmp "$launcher" bash -c "$probe" >"$work/seen"
status=$?
[ "$status" -eq 3 ] || fail "the command's status 3 came back as $status"
for name in "${names[@]}"; do
  read -r _ path mode entries <<<"$(grep "^$name " "$work/seen")"
  case $path in
    "$work"/tmp/qm-home-*/*) ;;
    *) fail "$name is $path, not in the launcher's folder" ;;
  esac
  [ "$entries" = 0 ] || fail "$name ($path) was not empty"
  if [ "$name" = XDG_RUNTIME_DIR ]; then
    [ "$mode" = 700 ] || fail "XDG_RUNTIME_DIR has mode $mode"
  fi
done
[ -z "$(ls -A "$work/tmp")" ] || fail "the launcher left $(ls -A "$work/tmp")"

# The player's home: a game to continue, the board's letters turned off, and tables that are not
# tables (an engine that took them for its own would build them again in their place).
player=$work/player
own=$player/.local/share/Quillmarsh/Quillmarsh
mkdir -p "$own" "$player/.cache/quillmarsh/tables"
"$program" --saves "$own" --moves "c3-c4 d4-b4" --shot "$work/made.png" >"$work/out" 2>&1 ||
  fail "cannot make the autosave: $(cat "$work/out")"
printf 'coords 0\n' >"$own/settings.txt"
for geese in 5 6 7 8; do
  printf 'planted, not tables\n' >"$player/.cache/quillmarsh/tables/meadow-$geese.solve"
done
listing() {
  (cd "$player" && find . -printf '%p %y %s %m %T@\n' | sort && find . -type f -exec md5sum {} + | sort)
}
before=$(listing)
# The player's own environment: the home and none of the XDG folders.
as_player() {
  env -u XDG_CACHE_HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_RUNTIME_DIR \
    HOME="$player" "$@"
}

# The title (Continue) and a new game (the board's letters), as the player, through the launcher
# and in a fresh folder: the launcher's are the fresh folder's.
mkdir -p "$work/fresh"
for options in "" "--players hh"; do
  # shellcheck disable=SC2086 # the options are words
  {
    as_player "$program" $options --shot "$work/player.png" &&
      as_player "$launcher" "$program" $options --shot "$work/launched.png" &&
      "$program" --saves "$work/fresh" $options --shot "$work/fresh.png"
  } >"$work/out" 2>&1 || fail "shots of \"$options\": $(cat "$work/out")"
  cmp -s "$work/player.png" "$work/fresh.png" &&
    fail "\"$options\": the planted home shows nothing of its own"
  cmp -s "$work/launched.png" "$work/fresh.png" ||
    fail "\"$options\": a run through the launcher saw the player's folder"
done

# The engine without --tables builds what it needs in the launcher's cache, and answers as with
# a folder of its own.
line="c3-c4 d4-b4 c2-c3 b4-b3 c1-c2 b3-d3 d3-f3" # five geese left
as_player "$launcher" "$engine" solve meadow "$line" >"$work/launched" 2>"$work/err" ||
  fail "the engine through the launcher: $(cat "$work/err")"
"$engine" solve meadow "$line" --tables "$work/tables" >"$work/own" 2>"$work/err" ||
  fail "the engine with its own folder: $(cat "$work/err")"
cmp -s "$work/launched" "$work/own" || fail "the engine answered $(cat "$work/launched")"

# The review's tests, which look for the tables in the cache folder, pass under this home.
as_player "$launcher" "$test_play" --gtest_filter='PlayReview.*' --gtest_brief=1 >"$work/out" 2>&1 ||
  fail "the review's tests under the player's home: $(tail -n 20 "$work/out")"

[ "$(listing)" = "$before" ] || fail "the player's home changed: $(diff <(echo "$before") <(listing))"
finish
