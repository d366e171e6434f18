#!/usr/bin/env bash
# End-to-end race: the built game, off-screen in a folder written by the generator, runs the quick
# race headless with seven computer-steered boats over one lap, for the weather and placement seeds
# 1 to 5. Escape ends the fly-by, the start signal comes after 180000 ms of game time, and each race
# ends with every computer-steered boat finished or out of the race, before the frame limit. The
# result file lists all eight boats: the finishers first, placed 1, 2, ... with their points and
# their times rising (each past the three minutes of the start sequence, none 0'00"00), then the
# player's boat, which nobody steers, ranked by its progress or out, and the boats out of the race
# without a place and with no points. The championship saved the race as "Save/Last.agp" of the
# default base, though the race load left the working folder elsewhere. A second run of the first
# seeds writes the same file.
# Usage: HeadlessRaceTest.sh QUARNEL QUARNEL_BASEGEN
set -euo pipefail
source "$(dirname "$0")/GeneratedGameRun.sh"
# The fleet bench's frame limit, 5000 s of game time: a boat that goes astray at a mark can finish
# well after the others.
frames=250000

# One headless race for the seeds $2; its result file is $work/$1.
race() {
  run_game 3000 QUARNEL_HEADLESS_RACE="$work/$1" QUARNEL_WEATHER_SEED="$2" QUARNEL_PLACEMENT_SEED="$2" \
    QUARNEL_AI_BOATS=7 QUARNEL_LAPS=1 QUARNEL_DRAW_EVERY=0 QUARNEL_FRAMES=$frames
  local over
  over=$(sed -n 's/.*headless race over after \([0-9]*\) frames.*/\1/p' "$work/stderr")
  [ -n "$over" ] || fail "seeds $2: the headless race did not end"
  [ "$over" -lt "$frames" ] || fail "seeds $2: the race was still sailed at the frame limit"
  [ -s "$work/$1" ] || fail "seeds $2: no result file"
}

# The result file $1 of the seeds $2 as the header says.
check() {
  local file=$1 seeds=$2
  local lines
  lines=$(wc -l <"$file")
  [ "$lines" -eq 8 ] || fail "seeds $seeds: the result file has $lines lines, not 8: $(cat "$file")"
  names=$(cut -f4 "$file" | sort | tr '\n' ' ')
  [ "$names" = "ALIZE AUTAN BORA GALERNE LEVANT NOROIT PLAYER SIROCCO " ] || fail "seeds $seeds: the boats are $names"
  local points=(0 10 6 5 4 3 2 1 0) expected=1 previous=18000 player=0
  # Fields split at '|': read collapses a run of tabs, and the time of a boat ranked by its progress
  # is empty.
  while IFS='|' read -r place score time name; do
    if [ "$name" = PLAYER ]; then
      player=1
    elif [ "$player" -eq 1 ] && [ "$place" -ge 1 ]; then
      fail "seeds $seeds: $name is placed after the player's boat: $(cat "$file")"
    fi
    [ "$time" != "0'00\"00" ] || fail "seeds $seeds: $name has a finish time of 0: $(cat "$file")"
    if [ "$place" -eq -1 ]; then
      [ "$score" -eq 0 ] || fail "seeds $seeds: $name is out with $score points"
      expected=-1
      continue
    fi
    [ "$place" -eq "$expected" ] || fail "seeds $seeds: place $place where $expected was due: $(cat "$file")"
    [ "$score" -eq "${points[$place]}" ] || fail "seeds $seeds: place $place has $score points"
    expected=$((expected + 1))
    [ "$name" = PLAYER ] && continue
    # m'ss"hh in hundredths, rising for the finishers, each past the 180000 ms before the start signal.
    [[ "$time" =~ ^([0-9]+)\'([0-5][0-9])\"([0-9][0-9])$ ]] || fail "seeds $seeds: $name at place $place has the time $time"
    hundredths=$(((BASH_REMATCH[1] * 60 + 10#${BASH_REMATCH[2]}) * 100 + 10#${BASH_REMATCH[3]}))
    [ "$hundredths" -gt "$previous" ] || fail "seeds $seeds: the time $time of place $place does not follow the one before"
    previous=$hundredths
  done < <(tr '\t' '|' <"$file")
  [ "$player" -eq 1 ] || fail "seeds $seeds: no line for the player"
}

for seeds in 1 2 3 4 5; do
  race "seeds-$seeds" "$seeds"
  check "$work/seeds-$seeds" "$seeds"
  echo "seeds $seeds: $(tr '\t\n' ' ;' <"$work/seeds-$seeds")"
done

save=$(find "$game/base/Save" -maxdepth 1 -iname "Last.agp" -print -quit)
[ -n "$save" ] || fail "no Last.agp in the default base's Save folder"
for name in ALIZE PLAYER; do
  grep -q "$name" "$save" || fail "Last.agp does not hold $name"
done
if find "$game" -iname "Last.agp" -not -path "$game/base/Save/*" | grep -q .; then
  fail "a Last.agp outside the default base's Save folder"
fi

race again 1
cmp -s "$work/seeds-1" "$work/again" || fail "a second run differs: $(diff "$work/seeds-1" "$work/again")"
