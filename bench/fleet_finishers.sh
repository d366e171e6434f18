#!/usr/bin/env bash
# The computer pilots' fleet races over many seeds, run in parallel: bench_fleet_finishers for N
# seed pairs (7:5, then i*13+1+OFFSET : i*7+2+OFFSET for i = 1..N-1), each race on its own copy of
# one generated game folder (a race writes its profile and its model caches into the folder), its
# output in OUTPUT_FOLDER/WEATHER-PLACEMENT.log. Prints each race's last line, then the boats that
# finished in time out of all the boats and the penalties over every race.
# Usage: bench/fleet_finishers.sh OUTPUT_FOLDER [N] (N 20 by default).
# Environment: FLEET_BUILD the build tree (build/rel of the source tree by default), FLEET_JOBS the
# races run at once (nproc by default), FLEET_SEED_OFFSET (0 by default), FLEET_BOATS the boats of
# a race (7 by default).
set -euo pipefail

out=${1:?usage: fleet_finishers.sh OUTPUT_FOLDER [N]}
count=${2:-20}
build=${FLEET_BUILD:-$(cd "$(dirname "$0")/.." && pwd)/build/rel}
jobs=${FLEET_JOBS:-$(nproc)}
offset=${FLEET_SEED_OFFSET:-0}
boats=${FLEET_BOATS:-7}

mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tools/quarnel-basegen" "$work/game" >/dev/null

seeds() {
  echo 7:5
  for ((i = 1; i < count; ++i)); do echo "$((i * 13 + 1 + offset)):$((i * 7 + 2 + offset))"; done
}

# One race on its own copy of the game folder, removed once the race is over; a race that fails
# leaves its log, which the summary shows.
race() {
  local weather=${1%:*} placement=${1#*:}
  local game="$work/$weather-$placement"
  cp -r "$work/game" "$game"
  QUARNEL_VIDEO=offscreen ALSOFT_DRIVERS=null "$build/bench/bench_fleet_finishers" "$weather" "$placement" \
    "$boats" "$game" >"$out/$weather-$placement.log" 2>&1 || true
  rm -rf "$game"
}
export -f race
export work out build boats

seeds | xargs -P "$jobs" -I{} bash -c 'race "$1"' _ {}

seeds | while read -r pair; do
  last=$(tail -n 1 "$out/${pair/:/-}.log")
  case $last in
    seed*) echo "$last" ;;
    *) echo "seed $pair did not race: $last" ;;
  esac
done | tee "$out/summary.txt"
awk '$1 == "seed" && $3 == "finished" { split($4, n, "/"); finished += n[1]; all += n[2]; penalties += $6 }
  END { printf "total finished %d/%d penalties %d\n", finished, all, penalties }' "$out/summary.txt"
