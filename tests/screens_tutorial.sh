#!/usr/bin/env bash
# "--lesson" in whole-program screenshot runs: the number picks the nearest lesson of the chosen
# variant, 0 picks none, and the lesson wins over "--screen". "--anim 0" fixes the clock, so the
# same screen gives the same picture byte for byte.
set -u
program=$1
source "$(dirname "$0")/script_support.sh" screens_tutorial
mkdir -p "$work/saves"

shot() { # picture name, then options
  local name=$1
  shift
  "$program" --saves "$work/saves" --anim 0 --shot "$work/$name.png" "$@" >"$work/out" 2>"$work/err"
  local status=$?
  [ "$status" -eq 0 ] || fail "$* exited $status: $(cat "$work/err")"
  grep -q "bad position" "$work/err" && fail "$*: $(grep "bad position" "$work/err")"
}
same() { cmp -s "$work/$1.png" "$work/$2.png" || fail "$1 and $2 differ"; }
differ() { cmp -s "$work/$1.png" "$work/$2.png" && fail "$1 and $2 look the same"; }

shot title
shot first --lesson 1
shot third --lesson 3
shot last --lesson 6
shot none --lesson 0
shot minus-one --lesson -1
shot int-min --lesson -2147483648
shot nine --lesson 9
shot int-max --lesson 2147483647
shot huge --lesson 99999999999999999999
shot over-settings --screen settings --lesson 3
shot winter-third --variant winter --lesson 3

differ first title
differ third first
differ last third
differ winter-third third
same none title
same minus-one first
same int-min first
same nine last
same int-max last
same huge last
same over-settings third

finish
