#!/usr/bin/env bash
# End-to-end race: the built game, off-screen in a folder written by the generator, runs the quick
# race headless with seven computer-steered boats over one lap. Escape ends the fly-by, the start
# signal comes after 180000 ms of game time, the computer's boats sail the course and finish, and
# the result file ranks all eight boats: points 10 to 0, the pilots' names with their times rising
# (each past the three minutes of the start sequence), the player's boat, which nobody steers, last.
# The championship saved the race as "Save/Last.agp" of the default base, though the race load
# left the working folder elsewhere. A second run writes the same file.
# Usage: HeadlessRaceTest.sh QUARNEL QUARNEL_BASEGEN
set -euo pipefail
source "$(dirname "$0")/GeneratedGameRun.sh"

# One headless race; its result file is $work/$1.
race() {
  run_game 3000 QUARNEL_HEADLESS_RACE="$work/$1" QUARNEL_AI_BOATS=7 QUARNEL_LAPS=1 QUARNEL_DRAW_EVERY=0 \
    QUARNEL_FRAMES=90000
  grep "headless race over" "$work/stderr" || fail "the headless race did not end"
  [ -s "$work/$1" ] || fail "no result file"
}

race first
lines=$(wc -l <"$work/first")
[ "$lines" -eq 8 ] || fail "the result file has $lines lines, not 8: $(cat "$work/first")"
points=$(cut -f2 "$work/first" | tr '\n' ' ')
[ "$points" = "10 6 5 4 3 2 1 0 " ] || fail "points $points"
places=$(cut -f1 "$work/first" | tr '\n' ' ')
# The player's boat, unsteered, is ranked last by its progress, or listed without a place once a
# penalty it never turned has put it out of the race.
[ "$places" = "1 2 3 4 5 6 7 8 " ] || [ "$places" = "1 2 3 4 5 6 7 -1 " ] || fail "places $places"
names=$(head -n 7 "$work/first" | cut -f4 | sort | tr '\n' ' ')
[ "$names" = "ALIZE AUTAN BORA GALERNE LEVANT NOROIT SIROCCO " ] || fail "the pilots are $names"
[ "$(tail -n 1 "$work/first" | cut -f4)" = "PLAYER" ] || fail "the player is not last: $(cat "$work/first")"
# m'ss"hh in hundredths, rising for the finishers, each past the 180000 ms before the start signal.
previous=18000
while IFS=$'\t' read -r place _ time _; do
  [ "$place" -ge 1 ] && [ "$place" -le 7 ] || continue
  [[ "$time" =~ ^([0-9]+)\'([0-5][0-9])\"([0-9][0-9])$ ]] || fail "time $time of place $place"
  hundredths=$(((BASH_REMATCH[1] * 60 + 10#${BASH_REMATCH[2]}) * 100 + 10#${BASH_REMATCH[3]}))
  [ "$hundredths" -gt "$previous" ] || fail "the time $time of place $place does not follow the one before"
  previous=$hundredths
done <"$work/first"

save=$(find "$game/base/Save" -maxdepth 1 -iname "Last.agp" -print -quit)
[ -n "$save" ] || fail "no Last.agp in the default base's Save folder"
for name in ALIZE PLAYER; do
  grep -q "$name" "$save" || fail "Last.agp does not hold $name"
done
if find "$game" -iname "Last.agp" -not -path "$game/base/Save/*" | grep -q .; then
  fail "a Last.agp outside the default base's Save folder"
fi

race second
cmp -s "$work/first" "$work/second" || fail "a second run differs: $(diff "$work/first" "$work/second")"
echo "headless race: $(tr '\t\n' ' ;' <"$work/first")"
