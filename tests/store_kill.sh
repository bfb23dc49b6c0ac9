#!/usr/bin/env bash
# Kills a process that autosaves in a loop at random moments, again and again: after every kill
# "autosave.json" must read as a save file. Prints how many kills left a temporary behind.
set -u
helper=$1
kills=${2:-220}
work=$(mktemp -d "${TMPDIR:-/tmp}/qm-store-kill-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$helper" "$work" --once || { echo "FAIL: the first autosave"; exit 1; }
failures=0
temporaries=0
for ((i = 1; i <= kills; i++)); do
  "$helper" "$work" &
  pid=$!
  sleep "$(printf '0.%03d' $((RANDOM % 60 + 3)))"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  [ -e "$work/autosave.json.tmp" ] && temporaries=$((temporaries + 1))
  if ! "$helper" --check "$work/autosave.json"; then
    failures=$((failures + 1))
    cp "$work/autosave.json" "$work/../qm-store-kill-failure-$i.json" 2>/dev/null
  fi
done
others=$(ls "$work" | grep -v -x -e autosave.json -e autosave.json.tmp | wc -l)
echo "store_kill: $kills kills, $failures unreadable autosaves, $temporaries left a temporary, $others other files"
[ "$failures" -eq 0 ] && [ "$others" -eq 0 ]
