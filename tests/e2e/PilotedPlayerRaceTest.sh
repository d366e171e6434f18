#!/usr/bin/env bash
# A quick race sailed to its end by the player's boat too: the built game off-screen runs it
# headless with the player's boat handed to a computer pilot, two computer-steered boats, one lap
# and a one-second start sequence. Once the player finishes the ranking page opens with a line per
# boat finished by then (the player's the last), the race is recorded and saved as "Save/Last.agp",
# and the result file ranks the three boats, the player's placed and timed (its pilot gives it its
# own name). A second start of the game loads that save back and writes the same result lines.
# Usage: PilotedPlayerRaceTest.sh QUARNEL QUARNEL_BASEGEN
set -euo pipefail
source "$(dirname "$0")/GeneratedGameRun.sh"
boats=3

run_game 3000 QUARNEL_HEADLESS_RACE="$work/first" QUARNEL_AI_PLAYER=1 QUARNEL_AI_BOATS=$((boats - 1)) \
  QUARNEL_LAPS=1 QUARNEL_START_DELAY=1000 QUARNEL_DRAW_EVERY=0 QUARNEL_FRAMES=90000
grep "headless race over" "$work/stderr" || fail "the headless race did not end"
[ "$(wc -l <"$work/first")" -eq "$boats" ] || fail "the result file is not $boats lines: $(cat "$work/first")"
# The ranking page opens at the player's finish and lists the boats finished by then, the player's
# boat (named by its pilot) the last: its place.
grep -q "page MenuEndGame opened" "$work/stderr" || fail "the ranking page did not open"
place=$(sed -n 's/.*ranking of \([0-9]*\) boats.*/\1/p' "$work/stderr" | head -n 1)
[ -n "$place" ] && [ "$place" -ge 1 ] && [ "$place" -le "$boats" ] || fail "the ranking page lists ${place:-no} boats"
player=$(awk -F'\t' -v place="$place" '$1 == place' "$work/first")
IFS=$'\t' read -r _ _ time _ <<<"$player"
[[ "$time" =~ ^[0-9]+\'[0-5][0-9]\"[0-9][0-9]$ ]] || fail "the player's time is $time: $(cat "$work/first")"
[ -s "$game/base/Save/Last.agp" ] || fail "no Last.agp in the default base's Save folder"

run_game 600 QUARNEL_HEADLESS_RACE="$work/second" QUARNEL_REPLAY_LAST=1 QUARNEL_FRAMES=100
cmp -s "$work/first" "$work/second" || fail "the saved race reads back otherwise: $(diff "$work/first" "$work/second")"
echo "piloted player race: $(tr '\t\n' ' ;' <"$work/first")"
