#!/usr/bin/env bash
# Finds the best known order of each plan of the table by long searches, each round starting
# from the best order so far; keeps an order only when its duration is shorter.
#   bench/optimise/find-best.sh RUNNER [SECONDS] [ROUNDS] [THREADS]
set -euo pipefail
sim=$1; seconds=${2:-60}; rounds=${3:-2}; threads=${4:-8}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$here/best"
duration() { # seconds of a plan's «Dauer: 07 Tage 00:05:46»
    "$sim" --tsv "$1" | awk -F'\t' '$1 == "R" && $2 == "LBL_Timegone" {
        split($3, w, " "); split(w[4], t, ":"); print ((w[2] * 24 + t[1]) * 60 + t[2]) * 60 + t[3]; exit }'
}
for plan in "$here"/p*.pwf; do
    name=$(basename "$plan")
    best="$here/best/$name"
    [ -f "$best" ] || cp "$plan" "$best"
    for round in $(seq 1 "$rounds"); do
        tmp=$(mktemp --suffix=.pwf)
        "$sim" --optimise "$seconds" --threads "$threads" --seed "$round" --out "$tmp" "$best" >/dev/null
        if [ "$(duration "$tmp")" -lt "$(duration "$best")" ]; then mv "$tmp" "$best"; else rm -f "$tmp"; fi
    done
    echo "$name $(duration "$plan") -> $(duration "$best")"
done
