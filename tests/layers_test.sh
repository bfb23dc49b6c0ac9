#!/usr/bin/env bash
# The layering check: the tree as it stands passes, and a copy with one include planted in a
# source passes or fails as the folders' direction says, naming the file, line and include.
#   tests/layers_test.sh SOURCE_ROOT
source "$(dirname "$0")/script_support.sh" layers
root=$1
check="$root/scripts/check-layers.sh"

if ! out=$(bash "$check" "$root" 2>&1); then fail "the tree breaks the direction: $out"; fi

# file that gets the include | the include | pass or fail | what the failure line must say
cases=$(cat <<'TABLE'
board/view.cpp|play/turn.h|fail|board/view.cpp:1: board/ may not include "play/turn.h"
board/looks.cpp|play/panels.h|fail|board/ may not include "play/panels.h"
rules/board.h|draw/shapes.h|fail|rules/ may not include "draw/shapes.h" (rules/ may include: only itself)
ai/search.cpp|app/app.h|fail|ai/ may not include "app/app.h"
draw/text.cpp|board/view.h|fail|draw/ may not include "board/view.h"
draw/widgets.cpp|app/start.h|fail|draw/ may not include "app/start.h"
play/turn.cpp|store/savefile.h|fail|play/ may not include "store/savefile.h"
play/anim.cpp|screens/lessons.h|fail|play/ may not include "screens/lessons.h"
store/savefile.h|screens/title_screen.h|fail|store/ may not include "screens/title_screen.h"
screens/title_screen.cpp|app/start.h|fail|screens/ may not include "app/start.h"
tools/engine.cpp|play/state.h|fail|tools/ may not include "play/state.h"
play/anim.cpp|store/autosave.h|pass|
store/autosave.cpp|play/worker.h|pass|
board/view.cpp|store/settings.h|pass|
draw/shapes.cpp|app/sound.h|pass|
screens/title_screen.cpp|store/autosave.h|pass|
app/start.cpp|screens/lessons.h|pass|
tests/canvas.h|app/start.h|pass|
board/view.cpp|cJSON.h|pass|
TABLE
)
copy="$work/tree"
mkdir -p "$copy/scripts"
cp "$check" "$copy/scripts/"
(cd "$root" && find . \( -name build -o -name 'build-*' -o -name .git \) -prune -o -type f \
  \( -name '*.cpp' -o -name '*.h' \) -exec cp --parents -t "$copy" {} +)
while IFS='|' read -r file include expect says; do
  { echo "#include \"$include\""; cat "$root/$file"; } >"$copy/$file"
  out=$(bash "$copy/scripts/check-layers.sh" "$copy" 2>&1)
  status=$?
  case $expect in
  pass) [ "$status" -eq 0 ] || fail "$file with $include should pass: $out" ;;
  fail)
    [ "$status" -eq 1 ] || fail "$file with $include should fail (status $status): $out"
    [[ $out == *"$says"* ]] || fail "$file with $include: no line \"$says\" in: $out"
    [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "$file with $include: more than one line: $out"
    ;;
  esac
  cp "$root/$file" "$copy/$file"
done <<<"$cases"
finish
