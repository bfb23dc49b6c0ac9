#!/usr/bin/env bash
# The picture comparison itself, on two pictures whose clock is fixed: a record compares equal
# with the same program, and a changed or missing reference picture is named and fails.
set -u
program=$1
export PNG_DIFF=$2
script=$(dirname "$0")/pictures.sh
source "$(dirname "$0")/script_support.sh" pictures
export TMPDIR=$work

# The set: at least 40 pictures, no name twice.
bash "$script" list >"$work/list" || fail "list exited $?"
[ "$(wc -l <"$work/list")" -ge 40 ] || fail "only $(wc -l <"$work/list") pictures"
twice=$(cut -f1 "$work/list" | sort | uniq -d)
[ -z "$twice" ] || fail "named twice: $twice"

two=(title meadow-capture)
bash "$script" record "$program" "$work/ref" "${two[@]}" >"$work/out" 2>&1 ||
  fail "record exited $?: $(cat "$work/out")"
for name in "${two[@]}"; do
  [ -s "$work/ref/$name.png" ] || fail "no $name.png recorded"
  grep -q "^$name	empty	" "$work/ref/pictures.txt" || fail "$name not listed"
done

bash "$script" compare "$program" "$work/ref" "${two[@]}" >"$work/out" 2>&1 ||
  fail "the same program differs: $(cat "$work/out")"

# Another picture in the place of one: named with its count of pixels, the other one not.
cp "$work/ref/meadow-capture.png" "$work/ref/title.png"
bash "$script" compare "$program" "$work/ref" "${two[@]}" >"$work/out" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "a changed picture: exit $status"
grep -Eq '^title: [1-9][0-9]* pixels differ, in x ' "$work/out" || fail "changed: $(cat "$work/out")"
grep -q '^meadow-capture:' "$work/out" && fail "an equal picture was named: $(cat "$work/out")"

rm "$work/ref/meadow-capture.png"
bash "$script" compare "$program" "$work/ref" meadow-capture >"$work/out" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "a missing picture: exit $status"
grep -q "^meadow-capture: not in $work/ref\$" "$work/out" || fail "missing: $(cat "$work/out")"

bash "$script" compare "$program" "$work/ref" no-such-picture >"$work/out" 2>&1
status=$?
[ "$status" -eq 2 ] || fail "an unknown name: exit $status"

# The counter on one file twice.
"$PNG_DIFF" "$work/ref/title.png" "$work/ref/title.png" >"$work/out" 2>&1 ||
  fail "a picture differs from itself: $(cat "$work/out")"
grep -qx '0 pixels differ' "$work/out" || fail "same: $(cat "$work/out")"

finish
