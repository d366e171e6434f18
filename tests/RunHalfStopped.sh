#!/usr/bin/env bash
# Runs a command as a machine loaded far beyond its cores would run it: the command and every process
# below it are stopped (SIGSTOP) for half of each second and resumed (SIGCONT) for the other half, so
# each of their threads, a sound mixer's included, loses half of every second at points nobody chose.
# Tests that hold up under it do not depend on the clock. The command's exit status is the script's.
# Usage: tests/RunHalfStopped.sh command [argument...]
set -uo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 command [argument...]" >&2
  exit 2
fi

"$@" &
command_pid=$!

# The command's process and every process below it, found afresh each time (the test programs start
# children of their own).
tree() {
  ps -e -o pid=,ppid= | awk -v root="$command_pid" '
    { parent[$1] = $2 }
    END {
      keep[root] = 1
      do {
        grown = 0
        for (pid in parent) if (!(pid in keep) && (parent[pid] in keep)) { keep[pid] = 1; grown = 1 }
      } while (grown)
      for (pid in keep) print pid
    }'
}

stopped=()
resume() {
  [ ${#stopped[@]} -gt 0 ] && kill -CONT "${stopped[@]}" 2>/dev/null
  stopped=()
}
trap 'resume; kill -TERM $(tree) 2>/dev/null; exit 130' INT TERM

while kill -0 "$command_pid" 2>/dev/null; do
  sleep 0.5
  mapfile -t stopped < <(tree)
  kill -STOP "${stopped[@]}" 2>/dev/null
  sleep 0.5
  resume
done
wait "$command_pid"
