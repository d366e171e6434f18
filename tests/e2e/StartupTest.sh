#!/usr/bin/env bash
# End-to-end start-up of the game: the generated game folder with its HUD textures, music tracks,
# intro movie, menu pictures, language files and "OpenCfg.txt", the refusal without a display and without "OpenCfg.txt", the
# off-screen run that plays the intro movie, starts with its render device, opens its home page and
# ends on the window's close request with its profiling log and its profile, a crafted intro movie whose MPEG audio turns from stereo to
# mono, a start without a sound card that says so in one line of its own and none of the sound
# libraries', and the single-instance lock held by another process and freed by kill -9.
# Usage: StartupTest.sh QUARNEL QUARNEL_BASEGEN
set -euo pipefail
quarnel=$1
basegen=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

work=$(mktemp -d)
holder=
cleanup() {
  [ -n "$holder" ] && kill -9 "$holder" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/run"
export QUARNEL_REGISTRY="$work/registry" XDG_RUNTIME_DIR="$work/run" ALSOFT_DRIVERS=null
unset QUARNEL_FRAMES
game="$work/game"
lockfile="$XDG_RUNTIME_DIR/Quarnel Fleetmark V1.lock"

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/stderr" ] && sed 's/^/  quarnel: /' "$work/stderr" >&2
  exit 1
}

# Runs the game in the game folder with extra environment settings; its status goes to $status
# and its stderr to $work/stderr. A game that does not end on its own fails the test.
run_game() {
  status=0
  (cd "$game" && timeout 120 env "$@" "$quarnel") 2>"$work/stderr" || status=$?
  [ "$status" -ne 124 ] || fail "quarnel did not end"
}

echo "- the generator writes the game folder"
"$basegen" "$game" >/dev/null
for folder in base/atom/ship base/atom/Animation base/atom/Bouee base/data/xfile base/data/corvane \
    base/data/3ds base/data/sound base/data/texture base/composite base/Save Photos PRF Menu; do
  [ -d "$game/$folder" ] || fail "missing folder $folder"
done
[ -z "$(ls -A "$game/base/Save")" ] || fail "base/Save is not empty"
[ ! -e "$game/Save" ] || fail "a Save folder beside the base, which nothing reads"
[ "$(head -c 4 "$game/base/main.cat")" = "CAT " ] || fail "base/main.cat is not a catalogue"
for texture in fnt8.bmp TYPO_QL_Blanc.tga LensFlare.tga traine.tga; do
  [ -s "$game/base/data/texture/$texture" ] || fail "missing HUD texture $texture"
done
for texture in ql_logo.tga fond_menus_p1.tga maps_menus256.tga maps_menus256.cuv; do
  [ -s "$game/base/data/texture/$texture" ] || fail "missing menu texture $texture"
done
[ "$(ls "$game/base/Menu" | tr '\n' ' ')" = "ANGLAIS.txt FRANCAIS.txt " ] ||
  fail "base/Menu holds more than the language files"
# A BMP of that name would be read first, and a BMP has no alpha: the flare would not show.
[ ! -e "$game/base/data/texture/LensFlare.bmp" ] || fail "LensFlare.bmp hides the flare's TGA"
for media in Music/Track02.ogg Music/Track05.wav Music/Track06.wav Music/Track12.wav Presentation.avi; do
  [ -s "$game/$media" ] || fail "missing $media"
done
[ "$(od -An -c "$game/OpenCfg.txt" | tr -d ' \n')" = 'FullScreen=0\r\nWidth=800\r\nHeight=600\r\nColorDepth=16\r\n' ] ||
  fail "the generated OpenCfg.txt is not windowed 800 x 600 x 16"
# The generated configuration starts the game without asking; the start without one comes next.
rm "$game/OpenCfg.txt"

echo "- no display and no OpenCfg.txt: refusal"
run_game -u DISPLAY -u QUARNEL_VIDEO
[ "$status" -ne 0 ] || fail "a start without a display configuration succeeded"
grep -q "sorry, you won't see anything without a valid 3D display configuration" "$work/stderr" ||
  fail "no refusal text"
[ ! -e "$game/OpenCfg.txt" ] || fail "OpenCfg.txt written after a refusal"

echo "- off-screen: default configuration, the intro movie, frames until the close request, profiling log"
# The generated intro movie plays in real time (two seconds) before the first frame.
run_game QUARNEL_VIDEO=offscreen QUARNEL_FRAMES=5
! grep -q "no movie" "$work/stderr" || fail "the intro movie did not play"
[ "$(tr -d '\r' <"$game/OpenCfg.txt")" = $'FullScreen=0\nWidth=800\nHeight=600\nColorDepth=16' ] ||
  fail "unexpected OpenCfg.txt"
[ "$status" -eq 0 ] || fail "quarnel ended with status $status"
[ -f "$game/PRF/PROFILING.LOG" ] || fail "no PRF/PROFILING.LOG"
grep -q "ended after 5 frames" "$work/stderr" || fail "the game did not run exactly 5 frames"
! grep -q "could not be started" "$work/stderr" || fail "the game did not start (render device, HUD textures)"
grep -q "page Accueil opened" "$work/stderr" || fail "the game did not open its home page"
[ "$(cat "$game/base/Menu/Profile.dat")" = NewProfile ] || fail "no profile name written at the end"
[ -s "$game/base/Menu/NewProfile.cfg" ] || fail "no profile written at the end"

echo "- a crafted intro movie whose MPEG audio turns from stereo to mono: the game starts"
cp "$source_dir/platform/fuzz/corpus/movie_decoder/mp2-stereo-then-mono.avi" "$game/Presentation.avi"
run_game QUARNEL_VIDEO=offscreen QUARNEL_FRAMES=2
[ "$status" -eq 0 ] || fail "quarnel ended with status $status after the crafted movie"
grep -q "ended after 2 frames" "$work/stderr" || fail "the game did not run after the crafted movie"

echo "- no sound card: one line of the game's own, none of the sound libraries'"
# OpenAL Soft goes through ALSA, whose default device names a card that no machine has.
run_game -u ALSOFT_LOGLEVEL QUARNEL_VIDEO=offscreen QUARNEL_FRAMES=1 ALSOFT_DRIVERS=alsa ALSA_CARD=QuarnelNoSuchCard
[ "$status" -eq 0 ] || fail "quarnel ended with status $status without a sound card"
[ "$(grep -c "sound is silent" "$work/stderr")" -eq 1 ] || fail "not one line about the silence"
! grep -q "^ALSA lib\|^AL lib\|^\[ALSOFT\]" "$work/stderr" || fail "the sound libraries printed their own lines"

echo "- the instance lock held elsewhere: the start ends at once, without a window"
bash -c 'exec 9>"$1"; flock 9; exec sleep 600' _ "$lockfile" &
holder=$!
for _ in $(seq 100); do
  flock -n "$lockfile" true || break
  sleep 0.1
done
! flock -n "$lockfile" true || fail "the lock holder did not start"
run_game QUARNEL_VIDEO=offscreen QUARNEL_FRAMES=1
[ "$status" -ne 0 ] || fail "a second copy started"
grep -q "another copy of the game is running" "$work/stderr" || fail "the second copy did not say why"
! grep -q "off-screen video" "$work/stderr" || fail "the second copy opened a window"

echo "- after kill -9 of the holder a new start takes the lock"
kill -9 "$holder"
wait "$holder" 2>/dev/null || true
holder=
run_game QUARNEL_VIDEO=offscreen QUARNEL_FRAMES=1
[ "$status" -eq 0 ] || fail "the new start ended with status $status"
! grep -q "another copy of the game is running" "$work/stderr" || fail "the lock was not freed"
grep -q "ended after 1 frames" "$work/stderr" || fail "the new start did not run"
echo "PASS"
