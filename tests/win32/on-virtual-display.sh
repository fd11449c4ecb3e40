#!/usr/bin/env bash
# Runs a command with DISPLAY set to a virtual X display of its own: Wine needs a display to make
# windows, and the tests must run without one.
#   on-virtual-display.sh COMMAND ARGS...
# Xvfb picks a free display number itself; it stops when the command ends. Exits with the command's
# status, or 125 when Xvfb cannot start.
set -uo pipefail

if ! command -v Xvfb >/dev/null; then
  echo "$0: Xvfb is missing (Debian package xvfb; scripts/bootstrap installs it)" >&2
  exit 125
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zumie-display.XXXXXX") || exit 125
xvfb=
# shellcheck disable=SC2317 # run by the trap below
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

mkfifo "$work/display" || exit 125
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
if ! read -r -t 30 number <"$work/display" || [ -z "$number" ]; then
  echo "$0: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 125
fi
export DISPLAY=:$number
"$@"
