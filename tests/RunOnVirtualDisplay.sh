#!/usr/bin/env bash
# Runs a test program on a private virtual X display (Xvfb) for the tests that need a real window
# system. Xvfb picks a free display itself (-displayfd), so two runs never race for one and no X
# authority file is needed; -noreset keeps the server from resetting between two tests' windows,
# when the last client has gone and the next one is connecting. SIGPIPE stays ignored, so a lost
# server connection ends the program with the X library's message instead of silently. On failure
# the exit status and the server's log are printed; when the server itself died under the test,
# the test is reported skipped (77): it could not judge the program.
set -u
if [ $# -eq 0 ]; then
  echo "usage: $0 program [arguments...]" >&2
  exit 2
fi

work=$(mktemp -d -t quarnel-xvfb.XXXXXX)
server_pid=
clean_up() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap clean_up EXIT

mkfifo "$work/display"
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$work/display" 2>"$work/server.log" &
server_pid=$!
display=
read -r -t 30 display <"$work/display"
if [ -z "$display" ]; then
  echo "the virtual X server did not start; its log:" >&2
  cat "$work/server.log" >&2
  exit 1
fi

trap '' PIPE
env -u WAYLAND_DISPLAY DISPLAY=":$display" SDL_VIDEODRIVER=x11 "$@"
status=$?
if [ "$status" -eq 0 ]; then
  exit 0
fi

if [ "$status" -gt 128 ]; then
  echo "$1 died from signal $(kill -l $((status - 128)))" >&2
else
  echo "$1 exited with status $status" >&2
fi
if ! kill -0 "$server_pid" 2>/dev/null; then
  server_pid=
  echo "the virtual X server died under the test; its log:" >&2
  cat "$work/server.log" >&2
  exit 77
fi
exit "$status"
