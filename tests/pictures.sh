#!/usr/bin/env bash
# shellcheck disable=SC2034 # the move lists below are read by the table, through eval
# A fixed set of screenshots, every screen and the game situations of each variant, that shows
# whether a change draws anything differently:
#   tests/pictures.sh record  PROGRAM DIR [NAME...]  writes DIR/NAME.png and DIR/pictures.txt
#   tests/pictures.sh compare PROGRAM DIR [NAME...]  makes them again with PROGRAM and names each
#                                                    one that is not byte-identical to DIR's
#   tests/pictures.sh list                           the set: name, saves folder, options
# NAMEs choose pictures of the set (default: all). Every run has a fresh "--saves" folder, made
# beforehand by runs of the same PROGRAM where a picture needs saved games. JOBS runs at a time
# (default 4); PNG_DIFF is the pixel counter (default build/tests/png_diff).
set -u
here=$(cd "$(dirname "$0")" && pwd)
png_diff=${PNG_DIFF:-$(dirname "$here")/build/tests/png_diff}
parallel=${JOBS:-4}
export SDL_VIDEODRIVER=offscreen SDL_VIDEO_DRIVER=offscreen SDL_RENDER_DRIVER=software \
  SDL_AUDIODRIVER=dummy

# Whole games and longer lines, from the start of their variant.
moves() { echo "$*"; }
meadow_fox_wins=$(moves d2-d3 d4-d2 e3-e4 d2-d3 e2-d2 d3-b3 e4-e5 b3-a3 c2-c3 a3-b3 d2-e2 b3-d3 \
  e5-e6 d3-d2 c1-c2 d2-d3 e2-d2 d3-e3 e1-e2 e3-e1)
winter_geese_win=$(moves g4-g5 d4-e4 b3-b4 e4-f4 c3-c4 f4-e5 c2-c3 e5-e4 d3-d4 e4-f4 a4-a5 f4-e5 \
  d2-d3 e5-d5 e3-e4 d5-e5 e2-e3 e5-f4 d1-d2 f4-e5 c4-c5 e5-f4 a5-b5 f4-e5 c1-c2 e5-f4 c3-c4 f4-e5 \
  c2-c3 e5-f4 c5-d5 f4-e5 b5-c5 e5-d6 f3-f4 d6-c6 e4-e5 c6-d6 e3-e4 d6-e6 c5-c6 e6-d6 c4-c5 d6-c7 \
  d5-d6 c7-d7 d4-d5 d7-c7 b4-b5 c7-d7 e5-e6 d7-c7 e4-e5 c7-d7 e6-e7 d7-c7 f4-f5 c7-d7 c6-c7)
asalto_soldiers_win=$(moves f4-e5 e6-d6 f3-f4 c6-c7 e5-d5 c7-d7 e4-e5 d7-c7 c4-c5 c7-d7 e3-e4 \
  d7-e7 c3-c4 e7-d7 d2-c3 d7-e7 g4-g5 e7-d7 d1-d2 d7-e7 e2-e3 e7-d7 e1-e2 d7-e7 g3-g4 e7-d7 a4-a5 \
  d7-e7 c5-c6 e7-d7 c4-c5 d6-c7 e5-e6 c7-d6 e4-e5 d7-e7 c6-c7 e7-d7 e6-e7 d6-c6 c3-c4 c6-d6 e3-e4 \
  d6-c6 e5-e6 c6-d6 e4-e5 d6-c6 e5-d6)
# The fox jumps and may jump again (meadow, winter); the officer jumps and must go on (asalto).
meadow_chain="c3-c4 d4-d5 c4-d4 d5-d3"
winter_chain="a4-b4 d4-e4 d3-d4 e4-c4"
asalto_chain="a4-a5 e6-e7 c4-c5 c6-c4"
# A fox's chain of two captures that ends where no third one is left (meadow).
meadow_double_chain="c3-c4 d4-b4 c2-c3 b4-b3 c1-c2 b3-d3 d3-f3"
# The geese give a goose away (d3-d4) and the fox stops short of a second; an officer must take
# twice next.
winter_slip="a4-b4 d4-e4 d3-d4 e4-c4 c4-c4"
asalto_forced="a4-a5 c6-c7 b4-b5 c7-c6 b3-b4 c6-d6 g4-g5 d6-c5 e4-e5"

# One picture a line: its name, the saves folder it starts from (see prepare_folder) and the
# options of its run. Clicks land on board points, which on the menus lie on buttons: g5 is the
# title's first button, g3 its fourth; g5 the saved-games list's third "Load"; e3 the result
# panel's "View board". Clicks at X,Y land off the board: 960,485 on the in-game menu's "Load
# game", 1700,547, 1700,579 and 1700,611 on the move list's first three lines, 1220,34 on the
# review banner's "Play from here", 1700,864 on the review's "Analyse" under the list. "--anim"
# below 600 shows the last move in flight; "--anim 5000" only sets the clock (and with it the pulse
# of the marks) to another fixed time than a screenshot run's own; "--after" catches the last
# click's shake or flash while it runs.
table() {
  cat <<'EOF'
title                   empty     --screen title
title-winter            empty     --variant winter
title-asalto            empty     --variant asalto
title-hover             empty     --mouse 1460,411
title-continue          continue  --screen title
continue-clicked        continue  --clicks g5
setup                   empty     --screen setup
setup-asalto            empty     --variant asalto --screen setup
setup-changed           empty     --screen setup --clicks "b4 g3 g5"
title-to-setup-winter   empty     --variant winter --clicks g5
settings                empty     --screen settings
settings-changed        empty     --screen settings --clicks "d5 e6"
title-to-settings       empty     --clicks "g3 e2"
rules                   empty     --screen rules
saves-empty             empty     --screen saves
saves-list              saves     --screen saves
saves-loaded            saves     --clicks "g3 g5"
leave-question          saves     --players hh --moves "c3-c4 d4-b4" --screen menu --clicks "960,485 g5"
menu                    empty     --players hh --moves "c3-c4 d4-b4" --screen menu
meadow-start            empty     --players hh
meadow-select           empty     --players hh --clicks c3
meadow-select-pinned    empty     --players hh --clicks e3 --anim 5000
meadow-hover            empty     --players hh --mouse 835,665
meadow-drag             empty     --players hh --clicks "e3>a1" --mouse 1150,600 --anim 5000
meadow-can-jump         empty     --moves c3-c4 --clicks d4 --anim 5000
meadow-capture          empty     --players hh --moves "c3-c4 d4-b4" --anim 200
meadow-chain            empty     --players hh --moves "$meadow_chain" --anim 5000
meadow-chain-done       empty     --players hh --moves "$meadow_chain" --clicks f3
meadow-marks            empty     --players hh --moves "c3-c4 d4-b4 e3-e4 b4-b5 d2-d3"
meadow-focus            empty     --players hh --keys "down down left enter up"
meadow-shake            empty     --players hh --clicks c1 --after 31
meadow-flash            empty     --players hh --clicks "c3 c5" --after 75
meadow-bare             bare      --players hh --moves c3-c4 --clicks d4
meadow-computers        experts   --clicks g5 --anim 5000
meadow-list-chain       empty     --players hh --moves "$meadow_double_chain" --anim 5000
meadow-review-first     empty     --players hh --moves "$meadow_double_chain" --clicks 1700,547 --anim 5000
meadow-play-from-here   empty     --players hh --moves "$meadow_double_chain" --clicks "1700,579 1220,34" --anim 5000
meadow-result           empty     --moves "$meadow_fox_wins"
meadow-view-board       empty     --moves "$meadow_fox_wins" --clicks e3
winter-start            empty     --variant winter --players hh
winter-select           empty     --variant winter --players hh --moves "c3-c4 d4-d5" --clicks c4 --anim 5000
winter-can-jump         empty     --variant winter --players hh --moves c3-c4 --clicks d4 --anim 5000
winter-capture          empty     --variant winter --players hh --moves "c3-c4 d4-b4" --anim 300
winter-slant-refused    empty     --variant winter --players hh --moves "c3-c4 d4-d5" --clicks "e3 d4" --after 100
winter-chain            empty     --variant winter --players hh --moves "$winter_chain" --anim 5000
winter-result           empty     --variant winter --players hh --moves "$winter_geese_win" --anim 5000
winter-menu             empty     --variant winter --players hh --moves "$winter_chain" --screen menu --anim 5000
winter-hint             empty     --variant winter --players hc --moves a4-b4 --keys h --anim 5000
winter-review-analysed  empty     --variant winter --players hh --moves "$winter_slip" --clicks "1700,611 1700,864" --anim 5000
asalto-start            empty     --variant asalto --players hh
asalto-select           empty     --variant asalto --players hh --clicks d4 --anim 5000
asalto-must-jump        empty     --variant asalto --players hh --moves "a4-a5 e6-e7 c4-c5" --clicks c6 --anim 5000
asalto-other-officer    empty     --variant asalto --players hh --moves "a4-a5 e6-e7 c4-c5" --clicks e7 --after 100
asalto-capture          empty     --variant asalto --players hh --moves "$asalto_chain" --anim 250
asalto-chain            empty     --variant asalto --players hh --moves "$asalto_chain" --anim 5000
asalto-review           empty     --variant asalto --players hh --moves "$asalto_chain" --clicks 1700,579 --anim 5000
asalto-hint-chain       empty     --variant asalto --players hh --moves "$asalto_forced" --keys h --anim 5000
asalto-result           empty     --variant asalto --players cc --moves "$asalto_soldiers_win" --anim 5000
lesson-meadow-1         empty     --lesson 1
lesson-meadow-1-done    empty     --lesson 1 --clicks "d4>d5" --anim 5000
lesson-meadow-2-wrong   empty     --lesson 2 --clicks "d4>e4" --anim 5000
lesson-meadow-3-half    empty     --lesson 3 --clicks "d5>d3" --anim 5000
lesson-meadow-3-done    empty     --lesson 3 --clicks "d5>d3 d3>b3" --anim 5000
lesson-meadow-4-back    empty     --lesson 4 --clicks "c3 c2"
lesson-meadow-6-done    empty     --lesson 6 --clicks "d6>c6" --anim 5000
lesson-winter-1         empty     --variant winter --lesson 1 --anim 5000
lesson-winter-4-done    empty     --variant winter --lesson 4 --clicks "d3>d2" --anim 5000
lesson-asalto-1         empty     --variant asalto --lesson 1 --anim 5000
lesson-asalto-2-step    empty     --variant asalto --lesson 2 --clicks "d5 c5"
lesson-asalto-5-done    empty     --variant asalto --lesson 5 --clicks "d3>d4" --anim 5000
lesson-asalto-6-done    empty     --variant asalto --lesson 6 --clicks "c4>c5" --anim 5000
title-focus             empty     --keys "tab tab tab"
setup-focus             empty     --screen setup --keys "tab tab right tab tab"
settings-focus          empty     --screen settings --keys "tab tab left"
rules-focus             empty     --screen rules --keys tab
saves-focus             many      --screen saves --keys "shift+tab shift+tab shift+tab"
menu-focus              empty     --players hh --moves "c3-c4 d4-b4" --screen menu --keys "down down"
result-focus            empty     --moves "$meadow_fox_wins" --keys "tab tab"
leave-question-focus    empty     --players hh --moves "c3-c4 d4-b4" --screen setup --keys "shift+tab enter tab"
play-focus              empty     --players hh --moves "$meadow_chain" --keys "tab tab" --anim 5000
lesson-focus            empty     --lesson 2 --keys "shift+tab shift+tab shift+tab" --anim 5000
window-wide             empty     --size 2560x1080 --players hh
window-small            empty     --size 1280x720 --screen setup
EOF
}

# The saves folder KIND that pictures start from, made under FOLDER by runs of PROGRAM:
#   empty     nothing
#   continue  the autosave of an unfinished game, so that the title offers "Continue"
#   saves     three saved games (the oldest is a person's fox against the computer's geese, with
#             the fox to move; the newest a finished game), a file that is no saved game, and
#             the autosave of an unfinished game
#   bare      a settings file that turns the board's letters and the move hints off
#   many      twelve saved games of two long-named people, enough to scroll the list
#   experts   the autosave of two Expert computers' game: after "Continue" the one to move
#             thinks for seconds, so the picture shows it thinking ("--players cc" plays Medium
#             ones, which may or may not have their move ready when the picture is drawn)
prepare_folder() { # program, folder, kind
  local program=$1 root=$2
  mkdir -p "$root/$3"
  case $3 in
    empty) ;;
    bare) printf 'coords 0\nhints 0\n' >"$root/bare/settings.txt" ;;
    continue)
      played "$program" "$root" continue/autosave.json "2024-04-29 18:30" \
        --variant winter --players hh --moves "c3-c4 d4-b4 b3-c3"
      ;;
    saves)
      played "$program" "$root" saves/save-20240501-093000.json "2024-05-01 09:30" \
        --moves "c3-c4 d4-b4 e3-e4" &&
        played "$program" "$root" saves/save-20240502-120500.json "2024-05-02 12:05" \
          --variant winter --players hh --moves "$winter_chain" &&
        played "$program" "$root" saves/save-20240503-201000.json "2024-05-03 20:10" \
          --variant asalto --players cc --moves "$asalto_soldiers_win" &&
        played "$program" "$root" saves/autosave.json "2024-05-04 08:00" \
          --variant asalto --players hh --moves "d4-d5" || return 1
      printf 'not a saved game\n' >"$root/saves/save-20240430-071500.json"
      ;;
    many)
      # The names come from the setup the scratch folder's settings keep.
      mkdir -p "$root/scratch-many-save-20240510-120010.json"
      printf '%s\n' 'flock_computer 0' 'hunter_name "Bartholomew Fitzgerald X"' \
        'flock_name "Wilhelmina Goosefeather"' \
        >"$root/scratch-many-save-20240510-120010.json/settings.txt"
      played "$program" "$root" many/save-20240510-120010.json "2024-05-10 12:00" \
        --players hh --moves "c3-c4 d4-b4" || return 1
      local day
      for day in 11 12 13 14 15 16 17 18 19 20 21; do
        sed "s/2024-05-10 12:00/2024-05-$day 12:00/" "$root/many/save-20240510-120010.json" \
          >"$root/many/save-202405$day-1200$day.json"
      done
      ;;
    experts)
      # The animation of the last move holds the computer's reply back during the run.
      played "$program" "$root" experts/autosave.json "2024-05-05 21:45" \
        --players cc --moves "c3-c4 d4-b4 e3-e4" --anim 100 &&
        sed -i 's/"Medium"/"Expert"/' "$root/experts/autosave.json"
      ;;
    *)
      echo "no saves folder of the kind $3" >&2
      return 1
      ;;
  esac
}

# A game played by PROGRAM in a scratch folder, its autosave kept as FILE under the folders with
# a fixed time of saving instead of the real one, which the saved-games list shows.
played() { # program, folders, file, time, options...
  local program=$1 root=$2 file=$3 time=$4
  shift 4
  local scratch=$root/scratch-${file//\//-}
  mkdir -p "$scratch" "$(dirname "$root/$file")"
  if ! "$program" --saves "$scratch" "$@" --shot "$scratch/shot.png" >"$scratch/log" 2>&1 ||
    [ ! -s "$scratch/autosave.json" ]; then
    echo "cannot make $file: $program $* gave no autosave: $(tail -n 3 "$scratch/log")" >&2
    return 1
  fi
  sed "s/\(\"saved\":[[:space:]]*\"\)[^\"]*\"/\1$time\"/" "$scratch/autosave.json" >"$root/$file"
  if ! grep -q "\"saved\":[[:space:]]*\"$time\"" "$root/$file"; then
    echo "cannot make $file: no time of saving to replace in $(cat "$scratch/autosave.json")" >&2
    return 1
  fi
  rm -rf "$scratch"
}

names=()
folders=()
options=() # as shell words, with the variables above still to expand
read_table() {
  local name folder rest
  while read -r name folder rest; do
    names+=("$name")
    folders+=("$folder")
    options+=("$rest")
  done < <(table)
}

# The options of picture I, expanded, one word a line.
words_of() { # index
  local -a words
  eval "words=(${options[$1]})"
  printf '%s\n' "${words[@]}"
}

# The listing line of picture I: name, folder and options, tab-separated, the options quoted
# where the shell would need it.
listing_line() { # index
  local line="" word
  while IFS= read -r word; do
    if [[ $word =~ ^[-A-Za-z0-9,._/]+$ ]]; then line+=" $word"; else line+=" '$word'"; fi
  done < <(words_of "$1")
  printf '%s\t%s\t%s\n' "${names[$1]}" "${folders[$1]}" "${line# }"
}

# One picture into OUT/NAME.png, from a copy of its prepared folder; its exit status and log go
# into OUT/logs.
shot() { # program, out, index
  local program=$1 out=$2 i=$3
  local name=${names[$3]} saves=$2/saves/${names[$3]}
  local -a words
  mapfile -t words < <(words_of "$i")
  cp -a "$out/prepared/${folders[$i]}" "$saves"
  "$program" --saves "$saves" "${words[@]}" --shot "$out/$name.png" >"$out/logs/$name.log" 2>&1
  echo $? >"$out/logs/$name.status"
}

# Every chosen picture into OUT, JOBS at a time.
make_pictures() { # program, out, indices...
  local program=$1 out=$2
  shift 2
  mkdir -p "$out/saves" "$out/logs"
  local i kind running=0
  for kind in $(for i in "$@"; do echo "${folders[$i]}"; done | sort -u); do
    prepare_folder "$program" "$out/prepared" "$kind" || return 1
  done
  for i in "$@"; do
    shot "$program" "$out" "$i" &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then
      wait -n
      running=$((running - 1))
    fi
  done
  wait
}

# The indices of the NAMEs given, or of the whole set; an unknown name is an error.
choose() { # names...
  local i name found
  if [ $# -eq 0 ]; then
    for i in "${!names[@]}"; do echo "$i"; done
    return 0
  fi
  for name in "$@"; do
    found=
    for i in "${!names[@]}"; do [ "${names[$i]}" = "$name" ] && found=$i; done
    if [ -z "$found" ]; then
      echo "no picture named $name (tests/pictures.sh list)" >&2
      return 1
    fi
    echo "$found"
  done
}

# 0 when picture I was made, else why not on stdout.
failed_run() { # out, index
  local name=${names[$2]} status
  status=$(cat "$1/logs/$name.status" 2>/dev/null || echo none)
  [ "$status" = 0 ] && [ -s "$1/$name.png" ] && return 1
  echo "no picture: the run exited $status: $(grep -v XDG_RUNTIME_DIR "$1/logs/$name.log" |
    tail -n 2 | tr '\n' ' ')"
}

record() { # program, dir, names...
  local program=$1 dir=$2 out i why bad=0
  shift 2
  local -a chosen
  chosen=$(choose "$@") || return 2
  mapfile -t chosen <<<"$chosen"
  out=$(mktemp -d "${TMPDIR:-/tmp}/qm-pictures-XXXXXX")
  make_pictures "$program" "$out" "${chosen[@]}" || { rm -rf "$out"; return 1; }
  mkdir -p "$dir"
  {
    echo "# name, saves folder, options: each picture is PROGRAM --saves FOLDER OPTIONS --shot NAME.png"
    for i in "${chosen[@]}"; do listing_line "$i"; done
  } >"$dir/pictures.txt"
  for i in "${chosen[@]}"; do
    if why=$(failed_run "$out" "$i"); then
      echo "${names[$i]}: $why"
      bad=$((bad + 1))
    else
      cp "$out/${names[$i]}.png" "$dir/"
    fi
  done
  rm -rf "$out"
  echo "recorded $((${#chosen[@]} - bad)) pictures in $dir"
  [ "$bad" -eq 0 ]
}

compare() { # program, dir, names...
  local program=$1 dir=$2 out i name why recorded bad=0
  shift 2
  local -a chosen
  chosen=$(choose "$@") || return 2
  mapfile -t chosen <<<"$chosen"
  out=$(mktemp -d "${TMPDIR:-/tmp}/qm-pictures-XXXXXX")
  make_pictures "$program" "$out" "${chosen[@]}" || { rm -rf "$out"; return 1; }
  for i in "${chosen[@]}"; do
    name=${names[$i]}
    recorded=$(grep -m1 "^$name	" "$dir/pictures.txt" 2>/dev/null)
    if [ -n "$recorded" ] && [ "$recorded" != "$(listing_line "$i")" ]; then
      echo "$name: recorded with other options: ${recorded#*	}"
    fi
    if why=$(failed_run "$out" "$i"); then
      echo "$name: $why"
    elif [ ! -e "$dir/$name.png" ]; then
      echo "$name: not in $dir"
    elif cmp -s "$dir/$name.png" "$out/$name.png"; then
      continue
    elif [ -x "$png_diff" ]; then
      why=$("$png_diff" "$dir/$name.png" "$out/$name.png" 2>&1)
      case $why in 0\ *) why="the files differ in their encoding, not in their pixels" ;; esac
      echo "$name: $why"
    else
      echo "$name: the files differ (no pixel counter at $png_diff)"
    fi
    bad=$((bad + 1))
  done
  if [ "$bad" -eq 0 ]; then
    rm -rf "$out"
    echo "all ${#chosen[@]} pictures are byte-identical"
    return 0
  fi
  echo "$bad of ${#chosen[@]} pictures differ; the new ones are in $out"
  return 1
}

read_table
case ${1:-} in
  list)
    for i in "${!names[@]}"; do listing_line "$i"; done
    ;;
  record | compare)
    if [ $# -lt 3 ]; then
      echo "usage: tests/pictures.sh $1 PROGRAM DIR [NAME...]" >&2
      exit 2
    fi
    [ -x "$2" ] || { echo "not a program: $2" >&2; exit 2; }
    program=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
    command=$1
    dir=$3
    shift 3
    "$command" "$program" "$dir" "$@"
    ;;
  *)
    echo "usage: tests/pictures.sh record|compare PROGRAM DIR [NAME...], or tests/pictures.sh list" >&2
    exit 2
    ;;
esac
