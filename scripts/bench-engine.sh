#!/usr/bin/env bash
# The engine's search speed as one figure: the best of RUNS runs of `quillmarsh-engine bench`
# pinned to one core (the last one this process may use), against the goal of 20 M nodes/s.
# Other work on a shared machine only slows a run down, so the best run is the fairest figure.
# Usage: bench-engine.sh ENGINE [RUNS]
set -euo pipefail

engine=$1
runs=${2:-5}
core=$(taskset -cp $$ 2>/dev/null | sed 's/.*: //; s/.*[,-]//') || core=
pin=()
if [ -n "$core" ]; then pin=(taskset -c "$core"); fi

best=0
signature=
for _ in $(seq "$runs"); do
    # The last line reads "bench NODES nodes NPS nps".
    read -r _ nodes _ nps _ < <("${pin[@]}" "$engine" bench | tail -n 1)
    signature=$nodes
    if [ "$nps" -gt "$best" ]; then best=$nps; fi
done
awk -v nps="$best" -v nodes="$signature" -v runs="$runs" -v pinned="${core:+pinned}" 'BEGIN {
    printf "engine: %.1f M nodes/s %s (goal >= 20 M; best of %d, %d nodes each)\n",
        nps / 1e6, pinned ? pinned : "unpinned", runs, nodes
}'
