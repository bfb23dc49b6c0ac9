#!/usr/bin/env bash
# Folders include each other in one direction only. Reads the `#include "..."` lines of every
# source under ROOT (default: this tree) and names each include against that direction:
#   scripts/check-layers.sh [ROOT]
# Exit 0 when every include is allowed, 1 otherwise (one line per bad include, file:line first).
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

# From the bottom up: what each folder may include besides itself. tests/ and bench/ stand
# outside the program and may include any folder.
declare -A allowed=(
  [rules]=""
  [ai]="rules"
  [solve]="rules"
  [tools]="rules ai solve draw"
  [draw]="rules"
  [board]="rules draw"
  [play]="rules ai draw board"
  [store]="rules ai draw board play"
  [screens]="rules ai draw board play store"
  [app]="rules ai solve draw board play store screens"
)
# The shell's shared headers, open to every folder from draw/ up: the App record with the helpers
# every screen calls, the sound call, and the Settings record.
shared="app/app.h app/sound.h store/settings.h"
# The one meeting point of play/ and store/: loading enters play (store/autosave.cpp calls
# enter_play and stop_worker, below it) and a move autosaves (play/ calls the autosave and
# "Save game" of store/autosave.h, above it).
meeting="play:store/autosave.h"
sdl_side="draw board play store screens app"

folders="rules ai solve tools draw board play store screens app tests bench"
bad=0
while IFS= read -r -d '' file; do
  rel=${file#"$root"/}
  from=${rel%%/*}
  [[ $from == tests || $from == bench ]] && continue
  [[ -v allowed[$from] ]] || continue
  line_no=0
  while IFS= read -r line; do
    line_no=$((line_no + 1))
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    target=${BASH_REMATCH[1]}
    to=${target%%/*}
    [[ $target == */* && " $folders " == *" $to "* ]] || continue # a library's own header
    [[ $to == "$from" ]] && continue
    [[ " ${allowed[$from]} " == *" $to "* ]] && continue
    [[ " $sdl_side " == *" $from "* && " $shared " == *" $target "* ]] && continue
    [[ " $meeting " == *" $from:$target "* ]] && continue
    echo "$rel:$line_no: $from/ may not include \"$target\" ($from/ may include: ${allowed[$from]:-only itself})"
    bad=1
  done <"$file"
done < <(find "$root" \( -name build -o -name 'build-*' -o -name .git \) -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [[ $bad == 0 ]]; then echo "every include keeps to the folders' direction"; fi
exit "$bad"
