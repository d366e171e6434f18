# Sourced by the end-to-end scripts that run the built game off-screen on a generated game folder:
# with the game and generator programs as $1 and $2, it makes a temporary folder ($work, removed at
# exit) with a private registry store and runtime folder, writes the game folder ($game) there, and
# gives `fail` (a message, the end of the game's last standard error, exit 1), `run_game` and
# `run_game_status`.
quarnel=$1
basegen=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
export QUARNEL_REGISTRY="$work/registry" XDG_RUNTIME_DIR="$work/run" ALSOFT_DRIVERS=null
game="$work/game"

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/stderr" ] && tail -n 40 "$work/stderr" | sed 's/^/  quarnel: /' >&2
  exit 1
}

# run_game_status SECONDS [NAME=VALUE...]: the game in its folder, off-screen, with those settings;
# its standard error goes to $work/stderr and its exit status to $status. Not ending within
# SECONDS fails the test.
run_game_status() {
  local limit=$1
  shift
  status=0
  (cd "$game" && timeout "$limit" env QUARNEL_VIDEO=offscreen "$@" "$quarnel") 2>"$work/stderr" || status=$?
  [ "$status" -ne 124 ] || fail "quarnel did not end"
}

# run_game SECONDS [NAME=VALUE...]: as run_game_status; a status other than 0 fails the test.
run_game() {
  run_game_status "$@"
  [ "$status" -eq 0 ] || fail "quarnel ended with status $status"
}

"$basegen" "$game" >/dev/null
