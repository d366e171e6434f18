#!/usr/bin/env bash
# End-to-end race scene: the built game, off-screen in a folder written by the generator, loads the
# default race site once after its start, draws its frames and saves its own screenshot, which
# must be a 24-bit TGA of the frame holding more than one colour, whose top band (the fly-by camera
# sees only sky there) shows the sky's blue texture: drawn without it, the white sky mesh lit by
# the sun comes out near white. The sun, too, must show as a few near-white pixels, and its lens
# flare as pale glows.
# Usage: RaceSceneTest.sh QUARNEL QUARNEL_BASEGEN
set -euo pipefail
source "$(dirname "$0")/GeneratedGameRun.sh"

[ -s "$game/BaseAuckland2/composite/Auckland2.qrn" ] || fail "the generator wrote no race site composite"
run_game 300 QUARNEL_LOAD_RACE=1 QUARNEL_FRAMES=6 QUARNEL_SCREENSHOT_FRAME=5
grep -q "ended after 6 frames" "$work/stderr" || fail "the game did not run its frames"

shot=$(find "$game/Photos" -name "ScreenShot*.TGA" -print -quit)
[ -n "$shot" ] || fail "no screenshot in Photos/"
# Header: image type 2 (uncompressed true colour) at byte 2, 24 bits per pixel at byte 16.
[ "$(od -An -tu1 -j2 -N1 "$shot" | tr -d ' ')" = 2 ] || fail "$shot is not an uncompressed TGA"
[ "$(od -An -tu1 -j16 -N1 "$shot" | tr -d ' ')" = 24 ] || fail "$shot is not 24 bits per pixel"
colours=$(tail -c +19 "$shot" | od -An -v -tx1 -w3 | sort -u | wc -l)
[ "$colours" -gt 1 ] || fail "the screenshot is one colour: nothing was drawn"

# Mean blue, green and red of the top eighth of the image; descriptor bit 5 set: rows top first.
width=$(od -An -tu2 -j12 -N2 "$shot" | tr -d ' ')
height=$(od -An -tu2 -j14 -N2 "$shot" | tr -d ' ')
descriptor=$(od -An -tu1 -j17 -N1 "$shot" | tr -d ' ')
rows=$((height / 8))
skip=$(((descriptor & 32) != 0 ? 0 : (height - rows) * width * 3))
read -r blue green red < <(tail -c +$((19 + skip)) "$shot" | head -c $((rows * width * 3)) |
  od -An -v -tu1 -w3 | awk '{ b += $1; g += $2; r += $3; n++ } END { printf "%d %d %d\n", b / n, g / n, r / n }')
[ $(((blue + green + red) / 3)) -lt 200 ] && [ $((blue - red)) -ge 60 ] ||
  fail "the sky is not textured: its mean colour is red $red, green $green, blue $blue"
# The sun, in the fly-by camera's view up and to the side, is the only near-white thing drawn.
sunlit=$(tail -c +19 "$shot" | od -An -v -tu1 -w3 | awk '$1 > 200 && $2 > 200 && $3 > 200 { n++ } END { print n + 0 }')
[ "$sunlit" -ge 4 ] || fail "the sun does not show: $sunlit near-white pixels"
# The sun on the screen draws the lens flare: pale glows on the blue sky (a few dozen pale pixels
# without them, several hundred with them).
pale=$(tail -c +19 "$shot" | od -An -v -tu1 -w3 |
  awk '$3 > 110 && $1 > 150 && !($1 > 200 && $2 > 200 && $3 > 200) { n++ } END { print n + 0 }')
[ "$pale" -ge 200 ] || fail "the lens flare does not show: $pale pale pixels"
echo "race scene drawn: $shot (sky red $red, green $green, blue $blue)"
