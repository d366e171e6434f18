#!/usr/bin/env bash
# Starts the built game as scripts/play does, from built programs: writes the game folder when it
# is missing or was written by another build of the generator (the content stamp, files the game
# wrote such as profiles and saves staying), registers the folder as setup would when the game is
# not registered, and starts the game in it at its menus with the remaining arguments.
# Usage: start-game.sh QUARNEL QUARNEL_BASEGEN QUARNEL_REGISTER GAME_FOLDER [arguments...]
set -euo pipefail
quarnel=$(realpath "$1")
basegen=$2
register=$3
game=$4
shift 4

# The content stamp: the generator that wrote the folder.
stamp=$(sha256sum "$basegen" | cut -d' ' -f1)
if [ ! -d "$game/base" ] || [ "$(cat "$game/.content-stamp" 2>/dev/null || true)" != "$stamp" ]; then
  "$basegen" "$game"
  printf '%s\n' "$stamp" > "$game/.content-stamp"
fi
"$register" "$game"
cd "$game"
exec "$quarnel" "$@"
