#!/usr/bin/env bash
# Runs a test program on a private session bus (dbus-run-session) with the registry store and
# the data, state and runtime folders in a fresh temporary folder: the bus starts our servers
# from the service files the test registers there, and nothing reaches the user's own settings;
# named shared blocks are scoped to the run.
# The bus's programs get this environment too.
set -u
if [ $# -eq 0 ]; then
  echo "usage: $0 program [arguments...]" >&2
  exit 2
fi
work=$(mktemp -d -t quarnel-bus.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/registry" "$work/data/dbus-1/services" "$work/state" "$work/run"
chmod 700 "$work/run"
export QUARNEL_REGISTRY="$work/registry" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" \
  XDG_RUNTIME_DIR="$work/run" QUARNEL_OBJECT_SCOPE="$(basename "$work")"
dbus-run-session -- "$@"
