#!/usr/bin/env bash
# The engine command line: output formats, move lists, errors and exit statuses.
set -u
engine=$1
fail=0
check() { # name expected actual
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
        fail=1
    fi
}

check "meadow start" "c3-c4 c3-d3 c3-b3 e3-e4 e3-f3 e3-d3 d2-d3
side 1 jumping - winner -1 reason 0 flock 8 plies 0 count 0" "$("$engine" moves meadow)"

# Commas and spaces both separate words; a pending double jump shows the stop move.
check "multi-jump" "d3-f3 d3-d3
side 0 jumping d3 winner -1 reason 0 flock 6 plies 0 count 6" \
    "$("$engine" moves meadow "c3-c4 d4-b4,c2-c3 b4-b3,,c1-c2  b3-d3")"

# A finished game: empty move line.
check "finished" "
side 1 jumping - winner 0 reason 5 flock 8 plies 8 count 8" \
    "$("$engine" moves meadow "e3-f3 d4-d5 f3-e3 d5-d4 e3-f3 d4-d5 f3-e3 d5-d4")"

out=$("$engine" moves meadow "c3-c4 d4-c5 e3-e4" 2>/tmp/engine_err.$$); rc=$?
check "illegal word status" 2 "$rc"
check "illegal word stdout" "" "$out"
check "illegal word stderr" "not a legal move: d4-c5" "$(cat /tmp/engine_err.$$)"
out=$("$engine" perft winter 2 "C3-c4" 2>/tmp/engine_err.$$); rc=$?
check "unparsable word" "2 not a legal move: C3-c4" "$rc $(cat /tmp/engine_err.$$)"

for args in "moves" "moves tundra" "perft meadow" "perft meadow x" "perft meadow -1" "frobnicate" ""; do
    # shellcheck disable=SC2086
    "$engine" $args >/dev/null 2>/tmp/engine_err.$$; rc=$?
    check "usage for '$args'" "2 1" "$rc $(grep -c '^usage: ' /tmp/engine_err.$$)"
done
rm -f /tmp/engine_err.$$

check "perft 0" "total 1" "$("$engine" perft asalto 0 | sed -n 1p)"
check "perft meadow 1" "c3-c4 1" "$("$engine" perft meadow 1 | sed -n 1p)"
# Totals of the three variants at small depths: a signature of the move generator.
for want in "meadow 4 580" "winter 3 460" "asalto 3 952"; do
    set -- $want
    check "perft $1 $2" "total $3" "$("$engine" perft "$1" "$2" | grep '^total')"
done
"$engine" perft meadow 3 | grep -q '^nodes/s [0-9]' || { echo "FAIL nodes/s line"; fail=1; }

# The computer player's subcommands.
out=$("$engine" best meadow Expert 3 "c3-c4" --seconds 0.05)
echo "$out" | sed -n 1p | grep -Eq '^bestmove [a-g][1-7]-[a-g][1-7]$' || { echo "FAIL best: $out"; fail=1; }
echo "$out" | sed -n 2p | grep -Eq '^depth [0-9]+ nodes [0-9]+ time_ms [0-9]+ nps [0-9]+$' ||
    { echo "FAIL best stats: $out"; fail=1; }
check "best same seed" "$("$engine" best winter 2 9 | sed -n 1p)" "$("$engine" best winter hard 9 | sed -n 1p)"
"$engine" best meadow easy 1 "d4-d5" >/dev/null 2>&1; check "best illegal word" 2 $?
"$engine" best meadow grandmaster 1 >/dev/null 2>&1; check "best unknown level" 2 $?
out=$("$engine" match meadow easy easy 2 7)
echo "$out" | sed -n 1,2p | grep -Evq '^game [12] winner (0|1) reason [1-6] moves [0-9]+$' &&
    { echo "FAIL match lines: $out"; fail=1; }
echo "$out" | sed -n 3p | grep -Eq '^hunter_wins [0-2] flock_wins [0-2] avg_ms_per_move [0-9.]+$' ||
    { echo "FAIL match summary: $out"; fail=1; }
# The bench node count is the search's signature: it changes only when the search does.
check "bench signature" "bench 10416 nodes" "$("$engine" bench 4 | tail -n 1 | cut -d' ' -f1-3)"

# The solver. Refusals first: other variants, bad arguments, illegal moves.
err=/tmp/engine_err.$$
tables=$(mktemp -d /tmp/engine_tables.XXXXXX)
trap 'rm -rf "$tables" "$err"' EXIT
for args in "solve winter" "solve asalto --stats" "best winter perfect 1" "match asalto easy perfect 1 1"; do
    # shellcheck disable=SC2086
    out=$("$engine" $args --tables "$tables" 2>"$err"); rc=$?
    check "meadow only: $args" "2 solve: only the meadow is solved" "$rc $(cat "$err")$out"
done
for args in "solve" "solve tundra" "solve meadow --tables" "solve meadow --frob"; do
    # shellcheck disable=SC2086
    "$engine" $args >/dev/null 2>"$err"; rc=$?
    check "usage for '$args'" "2 1" "$rc $(grep -c '^usage: ' "$err")"
done
out=$("$engine" solve meadow "c3-c4 d4-d2" --tables "$tables" 2>"$err"); rc=$?
check "solve illegal word" "2 not a legal move: d4-d2" "$rc $(cat "$err")$out"
# A finished game needs no table.
check "solve finished" "value over game hunter" \
    "$("$engine" solve meadow "e3-f3 d4-d5 f3-e3 d5-d4 e3-f3 d4-d5 f3-e3 d5-d4" --tables "$tables")"
# Values too long to hold are refused, never cut: a cut folder name is another folder (here one
# that exists, where the tables would be built), and a cut move list another position.
long=$tables
for k in 1 2 3 4 5; do long=$long/$(printf 'f%.0s' {1..220}); done
mkdir -p "$long"
# The longest list taken is 24575 bytes, the text of the longest history a game can hold.
commas=$(printf ',%.0s' {1..24600})
for args in "solve meadow" "best meadow perfect 1" "match meadow perfect easy 1 1"; do
    # shellcheck disable=SC2086
    "$engine" $args --tables "$long/tables" >/dev/null 2>"$err"; rc=$?
    check "long folder: $args" "2 tables folder name too long: ${long:0:60}..." "$rc $(cat "$err")"
done
for args in "solve meadow" "best meadow easy 1" "best meadow perfect 1"; do
    # shellcheck disable=SC2086
    "$engine" $args "c3-c4$commas" "zz-zz" --tables "$tables" >/dev/null 2>"$err"; rc=$?
    check "long move list: $args" "2 move list too long: more than 24575 bytes" "$rc $(cat "$err")"
done
# One argument: taken up to the limit, refused one byte past it.
at_limit="c3-c4${commas:0:24570}"
check "move list at the limit" "side 0 jumping - winner -1 reason 0 flock 8 plies 1 count 1" \
    "$("$engine" moves meadow "$at_limit" | sed -n 2p)"
for args in "moves meadow" "perft meadow 1"; do
    # shellcheck disable=SC2086
    "$engine" $args "$at_limit," >/dev/null 2>"$err"; rc=$?
    check "move list past the limit: $args" "2 move list too long: more than 24575 bytes" \
        "$rc $(cat "$err")"
done
check "nothing built for refusals" "" "$(find "$tables" -type f)"
rm -rf "${tables:?}/ffff"*

# Six geese: the tables of 5 and 6 geese are built on first use, with one summary line when
# stderr is no terminal. Then a value line and one line per legal move, in the moves order.
six="e3-e4 d4-f4 e2-e3 f4-f3 c3-c4 f3-d3"
six_out=$("$engine" solve meadow "$six" --tables "$tables" 2>"$err"); rc=$?
out=$six_out
check "solve six status" 0 "$rc"
grep -Eqx 'solve: built the tables of 5 to 6 geese in [0-9.]+ s on [0-9]+ threads \([0-9.]+ MB in .+\)' "$err" &&
    [ "$(wc -l <"$err")" -eq 1 ] || { echo "FAIL build summary: $(cat "$err")"; fail=1; }
echo "$out" | sed -n 1p | grep -Eqx 'value (win [0-9]+|loss [0-9]+|draw) game (hunter|flock)' ||
    { echo "FAIL solve value line: $out"; fail=1; }
echo "$out" | sed -n '2,$p' | grep -Evqx '[a-g][1-7]-[a-g][1-7] (win [0-9]+|loss [0-9]+|draw) (hunter|flock)' &&
    { echo "FAIL solve move lines: $out"; fail=1; }
check "solve moves in order" "$("$engine" moves meadow "$six" | sed -n 1p)" \
    "$(echo "$out" | sed -n '2,$p' | cut -d' ' -f1 | paste -sd' ')"
again=$("$engine" solve meadow "$six" --tables "$tables" 2>"$err")
check "solve again, quietly" "$out" "$again$(cat "$err")"

# Five geese, the fox to move beside a goose with room behind: the jump ends the game.
five="$six c4-d4 d3-d5 c2-c3 d5-d4 d2-d3"
five_out=$("$engine" solve meadow "$five" --tables "$tables")
out=$five_out
check "solve winning jump" "value win 1 game hunter
d4-d2 win 1 hunter" "$(echo "$out" | sed -n 1,2p)"
check "perfect takes it" "bestmove d4-d2" "$("$engine" best meadow perfect 5 "$five" --tables "$tables" | sed -n 1p)"
# During a multi-jump the jumping fox's moves are listed, the stop move last.
check "solve multi-jump" "d3-f3 d3-d3" "$("$engine" solve meadow "c3-c4 d4-b4 c2-c3 b4-b3 c1-c2 b3-d3" \
    --tables "$tables" | sed -n '2,$p' | cut -d' ' -f1 | paste -sd' ')"

# analyse: one line per turn, numbered from 1: the side, the turn's text (a chain whole), ok, ?
# or ??, and the better turn or -. The search's budget is cut here to keep the test quick.
forced="a4-a5 c6-c7 b4-b5 c7-c6 b3-b4 c6-d6 g4-g5 d6-c5 e4-e5 e6-e4 e4-g4 e3-f4"
out=$("$engine" analyse asalto "$forced" --nodes 20000); rc=$?
check "analyse status" 0 "$rc"
check "analyse turns" "11 1 2 3 4 5 6 7 8 9 10 11" "$(echo "$out" | wc -l) $(echo "$out" | cut -d' ' -f1 | paste -sd' ')"
echo "$out" | grep -Evqx '[0-9]+ (hunter|flock) [a-g][1-7]([-x][a-g][1-7])+ (ok -|\?\?? [a-g][1-7]([-x][a-g][1-7])+)' &&
    { echo "FAIL analyse lines: $out"; fail=1; }
check "analyse chain" "10 hunter e6xe4xg4" "$(echo "$out" | sed -n 10p | cut -d' ' -f1-3)"
check "analyse offered pieces" "9 flock e4-e5 ?" "$(echo "$out" | sed -n 9p | cut -d' ' -f1-4)"
# e3-e4 gives the fox a goose at once.
out=$("$engine" analyse meadow "e3-e4 d4-f4" --search --nodes 20000 --tables "$tables")
check "analyse meadow by search" "1 flock e3-e4 ?
2 hunter d4xf4 ok -" "$(echo "$out" | sed -n 1p | cut -d' ' -f1-4)
$(echo "$out" | sed -n 2p)"
for args in "analyse" "analyse tundra e3-e4" "analyse meadow e3-e4 --from 0" "analyse winter a4-a5 --nodes x" \
    "analyse winter a4-a5 --frob"; do
    # shellcheck disable=SC2086
    "$engine" $args >/dev/null 2>"$err"; rc=$?
    check "usage for '$args'" "2 1" "$rc $(grep -c '^usage: ' "$err")"
done
out=$("$engine" analyse winter "a4-a5 d4-d2" 2>"$err"); rc=$?
check "analyse illegal word" "2 not a legal move: d4-d2" "$rc $(cat "$err")$out"
check "analyse past the last turn" "" "$("$engine" analyse winter "a4-a5" --from 2)"

# The meadow exactly, from the tables of 5 and 6 geese: after two geese taken the fox steps where
# the geese can trap it (d2-c2), and the geese let it out again (e2-d2). Each better turn keeps
# the real game's result as solve reports it.
slips="$six d2-e2 d3-d2 c2-c3 d2-c2 e2-d2"
out=$("$engine" analyse meadow "$slips" --from 7 --tables "$tables" 2>"$err"); rc=$?
check "exact verdicts" "0 7 flock d2-e2 ok -
8 hunter d3-d2 ok -
9 flock c2-c3 ok -
10 hunter d2-c2 ?? d2-d3
11 flock e2-d2 ?? d1-d2" "$rc $out$(cat "$err")"
check "fox's better turn keeps the win" "d2-d3 draw hunter" \
    "$("$engine" solve meadow "$six d2-e2 d3-d2 c2-c3" --tables "$tables" | grep '^d2-d3 ')"
check "geese's better turn wins" "d1-d2 win 1 flock" \
    "$("$engine" solve meadow "$six d2-e2 d3-d2 c2-c3 d2-c2" --tables "$tables" | grep '^d1-d2 ')"
# A chain is judged whole: the fox's first jump keeps the win, stopping after it throws it away.
chain="$six c4-b4 d3-e3 d2-e2 e3-f3 d1-d2 f3-f4 c2-c3 f4-g4 c1-c2 g4-f4 e1-d1 f4-f3 d1-e1 f3-e3
d2-d3 e3-e4 c3-b3 e4-f4 c2-c3 f4-f5 c3-c4 f5-g5 b3-a3 g5-g4 c4-c5 g4-g5 a3-a4 g5-g4 b4-c4 g4-g5
c5-c6 g5-g4 e2-e3 g4-g5 e1-e2 g5-f5 a4-a5 f5-e5 c4-c5 e5-f5 a5-b5 f5-g5 c6-d6 g5-f5 d3-c3 f5-f4
e3-d3 f4-g4 d6-d7 g4-g5 c3-c4 g5-g4 c5-d5 g4-g5 c4-c5 g5-f5 e2-e3 f5-e5 d3-d4 e5-e6 e3-f3 e6-e7
c5-c6 e7-c7 c7-c7"
check "exact chain verdict" "70 hunter e7xc7 ?? e7xc7xc5" \
    "$("$engine" analyse meadow "$(echo $chain)" --from 70 --tables "$tables")"

# solve --progress: lines "progress P" on stdout before the usual answer, ending at 100; built
# here for the five geese of a fresh folder, then once more with nothing left to build.
fresh=$tables/fresh
out=$("$engine" solve meadow "$five" --progress --tables "$fresh" 2>"$err"); rc=$?
check "progress status" 0 "$rc"
progress=$(echo "$out" | grep '^progress ' | cut -d' ' -f2 | paste -sd' ')
check "progress ends the lines" "progress 100" "$(echo "$out" | grep -n '^progress 100$' | cut -d: -f2-)"
[ "$(echo "$out" | grep -c '^progress ')" -ge 2 ] && [ "$(echo "$progress" | tr ' ' '\n' | sort -n | paste -sd' ')" = "$progress" ] &&
    [ "$(echo "$progress" | cut -d' ' -f1)" = 0 ] || { echo "FAIL progress lines: $progress"; fail=1; }
check "answer after progress" "$("$engine" solve meadow "$five" --tables "$tables")" "$(echo "$out" | grep -v '^progress ')"
check "progress with nothing to build" "progress 100" \
    "$("$engine" solve meadow "$five" --progress --tables "$fresh" | sed -n 1p)"
rm -rf "$fresh"

# A damaged table is found, built again, and gives the same answers.
truncate -s -10 "$tables/meadow-6.solve"
again=$("$engine" solve meadow "$six" --tables "$tables" 2>"$err")
check "rebuilt answers" "$six_out" "$again"
grep -Eq '^solve: .*/meadow-6.solve has the wrong size; building it again$' "$err" &&
    grep -Eq '^solve: built the table of 6 geese in ' "$err" || { echo "FAIL rebuild messages: $(cat "$err")"; fail=1; }

# A damaged block (here every block zeroed, behind a whole header and index) is found when it is
# first read: the perfect level fails as solve does, rather than play on from states read as
# draws.
f=$tables/meadow-5.solve
blocks=$(od -An -tu4 -j20 -N4 "$f" | tr -d ' ')
start=$((128 + 32 * blocks))
head -c $(($(stat -c %s "$f") - start)) /dev/zero |
    dd of="$f" bs=65536 seek="$start" oflag=seek_bytes conv=notrunc status=none
# Nothing is printed from states read as draws, only the error.
for args in "best meadow perfect 5" "solve meadow" "analyse meadow --from 9"; do
    # shellcheck disable=SC2086
    out=$("$engine" $args "$five" --tables "$tables" 2>"$err"); rc=$?
    check "undecodable block: $args" "1 solve: a block of the tables does not decode" "$rc $(cat "$err")$out"
done
# The build the game asks for checks every block and builds the damaged table again.
out=$("$engine" solve meadow "$five" --progress --check --tables "$tables" 2>"$err"); rc=$?
check "checked and rebuilt" "0 $five_out" "$rc $(echo "$out" | grep -v '^progress ')"
grep -Eq '^solve: .*/meadow-5.solve has a damaged block; building it again$' "$err" ||
    { echo "FAIL check messages: $(cat "$err")"; fail=1; }

# A pipe under a table's name neither hangs the solver nor is read: it is built again.
rm "$tables/meadow-5.solve" && mkfifo "$tables/meadow-5.solve"
again=$(timeout 60 "$engine" solve meadow "$six" --tables "$tables" 2>"$err")
check "pipe rebuilt answers" "$six_out" "$again"
grep -Eq '^solve: .*/meadow-5.solve is not a plain file; building it again$' "$err" &&
    [ -f "$tables/meadow-5.solve" ] || { echo "FAIL pipe table: $(cat "$err")"; fail=1; }

# Threads that cannot start (each would need a stack larger than the memory the process may
# have) end the command with a message. Skipped where the engine cannot run under the limit
# (the sanitizers' shadow memory) or has one core, and so no threads to start.
limits="ulimit -v 1000000 -s 990000"
if (eval "$limits" && "$engine" --version) >/dev/null 2>&1 && [ "$(nproc)" -gt 1 ]; then
    for args in "solve meadow $six --tables $tables/threads" "analyse asalto $forced --nodes 20000"; do
        # shellcheck disable=SC2086
        out=$(eval "$limits" && "$engine" $args 2>"$err"); rc=$?
        check "no threads: ${args%% *}" "1 ${args%% *}: could not start the worker threads" "$rc $(cat "$err")$out"
    done
fi

if [ $fail -eq 0 ]; then echo "engine command line: all checks passed"; fi
exit $fail
