#!/usr/bin/env bash
# Runs a Windows program under Wine: the Windows build's CMAKE_CROSSCOMPILING_EMULATOR.
#   wine-test-runner.sh PROGRAM.exe ARGS...
# When ZUMIE_LOOPBACK_HOST names the Linux zumie-loopback-host, the host is started first and its
# control port handed to the program in ZUMIE_LOOPBACK_HOST_PORT; it stops when the program ends,
# and on its own should this script be killed. Exits with the program's status.
# The Wine prefix is WINEPREFIX, else ZUMIE_WINEPREFIX, else ./wineprefix.
set -uo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 PROGRAM.exe [ARGS...]" >&2
  exit 2
fi

export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-${ZUMIE_WINEPREFIX:-$PWD/wineprefix}}

# A new prefix is made once, by the first run, while any others wait for it: Wine fails when
# several processes make one prefix at the same time.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      if ! wineboot --init >"$WINEPREFIX.log" 2>&1 || ! wineserver --wait; then
        echo "$0: Wine could not make the prefix $WINEPREFIX:" >&2
        cat "$WINEPREFIX.log" >&2
        exit 125
      fi
    fi
  ) 9>"$WINEPREFIX.lock" || exit 125
fi

# What this run started, for the cleanup on every way out.
host=
program=
# shellcheck disable=SC2317 # run by the trap below
cleanup() {
  [ -z "$program" ] || kill "$program" 2>/dev/null
  if [ -n "$host" ]; then
    kill "$host" 2>/dev/null
    wait "$host" 2>/dev/null
  fi
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

if [ -n "${ZUMIE_LOOPBACK_HOST:-}" ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/zumie-wine-runner.XXXXXX") || exit 125
  mkfifo "$work/in" "$work/out" || exit 125
  # The host reads its standard input until the end: this script holds the only write end, so the
  # host also ends when this script is killed.
  "$ZUMIE_LOOPBACK_HOST" <"$work/in" >"$work/out" &
  host=$!
  exec {host_in}>"$work/in" {host_out}<"$work/out"
  # Both ends are open: the pipes need their names no longer.
  rm -r "$work"
  if ! read -r -t 30 port <&"$host_out" || [ -z "$port" ]; then
    echo "$0: $ZUMIE_LOOPBACK_HOST printed no control port" >&2
    exit 125
  fi
  exec {host_out}<&-
  export ZUMIE_LOOPBACK_HOST_PORT=$port
  # In the background, so that a signal to this script is handled at once; the program keeps this
  # script's standard input, and no end of the host's pipes.
  wine "$@" <&0 {host_in}>&- &
else
  wine "$@" <&0 &
fi
program=$!
wait "$program"
status=$?
program=
exit "$status"
