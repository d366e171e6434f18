#!/usr/bin/env bash
# The computer pilots' fleet races over many seeds, several at once: bench_fleet_finishers (the
# game's headless quick race with seven computer-steered boats, watched) for the weather and
# placement seeds FIRST..LAST (the same number for both) at one and at two laps, each race on its
# own copy of one generated game folder (a race writes its profile, its saves and its model caches
# into the folder), its lines in OUTPUT_FOLDER/LAPS-SEED.log; then the figures of all of them by
# lap count, beside their goals, also in OUTPUT_FOLDER/summary.txt.
# Usage: bench/fleet_finishers.sh OUTPUT_FOLDER [FIRST [LAST]] (seeds 1-20 by default).
# Environment: FLEET_BUILD the build tree (build/rel of the source tree by default), FLEET_JOBS the
# races run at once (nproc by default), FLEET_LAPS the lap counts ("1 2" by default).
set -euo pipefail

out=${1:?usage: fleet_finishers.sh OUTPUT_FOLDER [FIRST [LAST]]}
first=${2:-1}
last=${3:-20}
build=${FLEET_BUILD:-$(cd "$(dirname "$0")/.." && pwd)/build/rel}
jobs=${FLEET_JOBS:-$(nproc)}
laps=${FLEET_LAPS:-1 2}

mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tools/quarnel-basegen" "$work/game" >/dev/null

races() {
  for lap in $laps; do
    for ((seed = first; seed <= last; ++seed)); do echo "$lap:$seed"; done
  done
}

# One race on its own copy of the game folder, removed once the race is over; a race that fails
# leaves its last lines in its log.
race() {
  local laps=${1%:*} seed=${1#*:}
  local game="$work/$laps-$seed/game"
  mkdir -p "$work/$laps-$seed"
  cp -r "$work/game" "$game"
  "$build/bench/bench_fleet_finishers" "$seed" "$seed" "$laps" "$game" >"$out/$laps-$seed.log" 2>/dev/null || true
  rm -rf "$work/$laps-$seed"
}
export -f race
export work out build

races | xargs -P "$jobs" -I{} bash -c 'race "$1"' _ {}
races | while read -r pair; do
  grep -q '^race ' "$out/${pair/:/-}.log" || echo "race $pair did not end: $(tail -n 1 "$out/${pair/:/-}.log")"
done
"$build/bench/bench_fleet_finishers" --summary "$out"/*-*.log | tee "$out/summary.txt"
