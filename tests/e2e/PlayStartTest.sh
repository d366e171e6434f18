#!/usr/bin/env bash
# The start of scripts/play, from built programs (scripts/start-game.sh, which scripts/play runs
# once it has built them): on a missing game folder it writes the folder with its content stamp,
# registers the game and the game opens at its home page; on a folder written by another
# generator it writes the folder again, keeping what the game wrote there; on a folder of this
# generator it leaves the folder as it is. The game runs off-screen for a few frames.
# Usage: PlayStartTest.sh QUARNEL QUARNEL_BASEGEN QUARNEL_REGISTER
set -euo pipefail
quarnel=$1
basegen=$2
register=$3
start_game=$(cd "$(dirname "$0")/../../scripts" && pwd)/start-game.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
export QUARNEL_REGISTRY="$work/registry" XDG_RUNTIME_DIR="$work/run" ALSOFT_DRIVERS=null
unset QUARNEL_LOAD_RACE
game="$work/game"
stamp=$(sha256sum "$basegen" | cut -d' ' -f1)

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/stderr" ] && sed 's/^/  quarnel: /' "$work/stderr" >&2
  exit 1
}

# Starts the game as scripts/play does, off-screen for 30 frames; it must open its home page.
play() {
  local status=0
  timeout 300 env QUARNEL_VIDEO=offscreen QUARNEL_FRAMES=30 "$start_game" "$quarnel" "$basegen" "$register" "$game" \
    >"$work/stdout" 2>"$work/stderr" || status=$?
  [ "$status" -ne 124 ] || fail "the game did not end"
  [ "$status" -eq 0 ] || fail "the start ended with status $status"
  grep -q "page Accueil opened" "$work/stderr" || fail "the game did not open its home page"
}

echo "- a missing game folder: written, stamped, registered, and the game opens at its home page"
play
[ "$(cat "$game/.content-stamp")" = "$stamp" ] || fail "no content stamp of this generator"
grep -qx "string CurrentDirectory $game" "$QUARNEL_REGISTRY/machine.reg" || fail "the game folder was not registered"
[ -s "$game/base/Menu/NewProfile.cfg" ] || fail "the game wrote no profile"
cp "$game/base/Menu/ANGLAIS.txt" "$work/ANGLAIS.txt"

echo "- a folder written by an older generator: written again, the game's own files kept"
printf 'an older generator\n' > "$game/.content-stamp"
: > "$game/base/Menu/ANGLAIS.txt"
cp "$game/base/Menu/NewProfile.cfg" "$work/NewProfile.cfg"
play
[ "$(cat "$game/.content-stamp")" = "$stamp" ] || fail "the content stamp was not renewed"
cmp -s "$game/base/Menu/ANGLAIS.txt" "$work/ANGLAIS.txt" || fail "the older folder was not written again"
[ -s "$game/base/Menu/NewProfile.cfg" ] || fail "the game's profile went with the older folder"

echo "- a folder of this generator: left as it is"
before=$(stat -c %y "$game/base/main.cat")
play
[ "$(stat -c %y "$game/base/main.cat")" = "$before" ] || fail "a current folder was written again"
echo "PASS"
