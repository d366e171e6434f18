#!/usr/bin/env bash
# A short headless race seen off-screen: the built game on the generated folder runs the quick race
# with one computer-steered boat, a fly-by of a few frames and a start sequence of four seconds, and
# saves its own screenshots in the fly-by, in the start sequence and just after the start signal.
# The fly-by shows the site's name in blue at the top and neither radar nor console; the start
# sequence and the race show the radar square with the generated map (its sea and the island's
# green) and the console's panel in its navy, with the countdown (white) or the start signal
# (yellow) on the message line at the top. The race, ended at the frame limit, is ranked and saved
# as "Save/Last.agp" of the default base, though the race load left the working folder elsewhere,
# and a replay of that save writes the same result lines; replayed before any race was saved, the
# missing save fails the run.
# With QUARNEL_SCREENSHOT_DIR set, the screenshots are kept there.
# Usage: HeadlessRaceShotsTest.sh QUARNEL QUARNEL_BASEGEN
set -euo pipefail
source "$(dirname "$0")/GeneratedGameRun.sh"

# count SHOT X0 Y0 X1 Y1 CONDITION: the pixels of the box (parts of the image's width and height
# from its top-left corner) whose r, g and b meet the awk condition.
count() {
  local shot=$1 x0=$2 y0=$3 x1=$4 y1=$5 condition=$6 width height descriptor
  width=$(od -An -tu2 -j12 -N2 "$shot" | tr -d ' ')
  height=$(od -An -tu2 -j14 -N2 "$shot" | tr -d ' ')
  descriptor=$(od -An -tu1 -j17 -N1 "$shot" | tr -d ' ')
  tail -c +19 "$shot" | od -An -v -tu1 -w3 | awk -v w="$width" -v h="$height" -v top=$(((descriptor & 32) != 0)) \
    -v x0="$x0" -v y0="$y0" -v x1="$x1" -v y1="$y1" '
    { x = (NR - 1) % w; y = int((NR - 1) / w); if (!top) y = h - 1 - y
      if (x < x0 * w || x >= x1 * w || y < y0 * h || y >= y1 * h) next
      b = $1; g = $2; r = $3
      if ('"$condition"') n++ }
    END { print n + 0 }'
}

# Before any race the automatic save is missing: its replay says so, writes no result file and
# ends at once with a failure.
run_game_status 600 QUARNEL_HEADLESS_RACE="$work/replay" QUARNEL_REPLAY_LAST=1
[ "$status" -ne 0 ] || fail "the replay without an automatic save ended with status 0"
grep -q "the automatic save cannot be loaded" "$work/stderr" || fail "the replay did not say why it failed"
[ ! -e "$work/replay" ] || fail "a result file without an automatic save"

# The race loads after frame 1; the fly-by plays ten frames, Escape ends it at frame 12 and the
# start signal comes 4000 ms (200 frames) later.
run_game 1200 QUARNEL_HEADLESS_RACE="$work/result" QUARNEL_AI_BOATS=1 QUARNEL_LAPS=1 QUARNEL_DRAW_EVERY=0 \
  QUARNEL_START_DELAY=4000 QUARNEL_FLYBY_FRAMES=10 QUARNEL_SCREENSHOT_FRAME=8,62,230 QUARNEL_FRAMES=231
grep "headless race over" "$work/stderr" || fail "the headless race did not end"

shots=()
for n in 0 1 2; do
  shot="$game/Photos/ScreenShot00000$n.TGA"
  [ -s "$shot" ] || fail "no screenshot $shot"
  [ "$(od -An -tu1 -j16 -N1 "$shot" | tr -d ' ')" = 24 ] || fail "$shot is not 24 bits per pixel"
  shots+=("$shot")
  if [ -n "${QUARNEL_SCREENSHOT_DIR:-}" ]; then
    mkdir -p "$QUARNEL_SCREENSHOT_DIR"
    cp "$shot" "$QUARNEL_SCREENSHOT_DIR/headless-race-$n.tga"
  fi
done

# The radar square (bottom left), the console's first panel (bottom middle) and the message line.
radar=(0.0125 0.7233 0.2075 0.9833)
console=(0.27 0.825 0.6 0.975)
message=(0 0.08 1 0.22)
map_sea='b > g + 40 && r < 60'
island='g > r + 25 && g > b + 25'
panel='r < 35 && g < 55 && b > 75 && b < 105'
names=("fly-by" "start sequence" "race")
for n in 0 1 2; do
  shot=${shots[$n]}
  sea=$(count "$shot" "${radar[@]}" "$map_sea")
  green=$(count "$shot" "${radar[@]}" "$island")
  navy=$(count "$shot" "${console[@]}" "$panel")
  blue=$(count "$shot" "${message[@]}" 'b > 180 && r < 90 && g < 120')
  white=$(count "$shot" "${message[@]}" 'r > 235 && g > 235 && b > 235')
  yellow=$(count "$shot" "${message[@]}" 'r > 200 && g > 140 && b < 90')
  echo "${names[$n]}: $shot: radar map sea $sea, island $green; console panel $navy; message line blue $blue," \
    "white $white, yellow $yellow"
  if [ "$n" -eq 0 ]; then
    [ "$sea" -lt 100 ] && [ "$green" -lt 10 ] || fail "the radar shows in the fly-by"
    [ "$navy" -lt 500 ] || fail "the console shows in the fly-by"
    [ "$blue" -ge 300 ] || fail "the site's name does not show at the top of the fly-by"
    continue
  fi
  [ "$sea" -ge 10000 ] || fail "the radar square does not show the map's sea in the ${names[$n]}"
  [ "$green" -ge 100 ] || fail "the radar square does not show the island in the ${names[$n]}"
  [ "$navy" -ge 8000 ] || fail "the console's panel does not show in the ${names[$n]}"
done
[ "$(count "${shots[1]}" "${message[@]}" 'r > 235 && g > 235 && b > 235')" -ge 300 ] ||
  fail "the countdown does not show at the top of the start sequence"
[ "$(count "${shots[2]}" "${message[@]}" 'r > 200 && g > 140 && b < 90')" -ge 150 ] ||
  fail "the start signal does not show at the top of the race"

# The race ended at the frame limit is ranked, recorded and saved in the default base.
[ "$(wc -l <"$work/result")" -eq 2 ] || fail "the result file is not two lines: $(cat "$work/result")"
save="$game/base/Save/Last.agp"
[ -s "$save" ] || fail "no Last.agp in the default base's Save folder: $(ls "$game/base/Save")"
for name in $(cut -f4 "$work/result"); do
  grep -q "$name" "$save" || fail "Last.agp does not hold $name"
done
if find "$game" -iname "Last.*" -not -path "$game/base/Save/*" | grep -q .; then
  fail "an automatic save outside the default base's Save folder"
fi
# Its replay writes the same lines.
run_game 600 QUARNEL_HEADLESS_RACE="$work/replay" QUARNEL_REPLAY_LAST=1
cmp -s "$work/result" "$work/replay" || fail "the saved race reads back otherwise: $(diff "$work/result" "$work/replay")"
echo "headless race shots: $(tr '\t\n' ' ;' <"$work/result")"
