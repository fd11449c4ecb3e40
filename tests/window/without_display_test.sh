#!/usr/bin/env bash
# The window without a display says so in one line, in the user's language, and ends with status 1
# (not Qt's abort, 134).
# usage: without_display_test.sh PROGRAM
set -uo pipefail
program=$1
failures=0

# expect LOCALE TEXT [DISPLAY]: without a display (or with DISPLAY naming one that does not
# answer), under LOCALE, the program's one line holds TEXT.
expect() {
  local said status
  said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LC_ALL -u LC_MESSAGES -u LANGUAGE \
    ${3:+DISPLAY=$3} LANG="$1" "$program" 2>&1)
  status=$?
  if [ $status -ne 1 ] || [ "$(printf '%s\n' "$said" | wc -l)" -ne 1 ] || [[ $said != *"$2"* ]]; then
    echo "FAIL: LANG=$1 without a display: wanted status 1 and one line with \"$2\", got $status:"
    printf '%s\n' "$said" | sed 's/^/  /'
    failures=$((failures + 1))
  fi
}

expect C "zumie-comment: no display to open the window on"
expect ja_JP.UTF-8 "zumie-comment: ウィンドウを開くディスプレイがありません"
expect C "zumie-comment: no display to open the window on" :zumie-none

# A platform plugin that is not there is no want of a display: Qt's own words say which.
# Qt aborts then; no core file is left.
ulimit -c 0
said=$(env -u WAYLAND_DISPLAY DISPLAY=:zumie-none QT_QPA_PLATFORM=nonesuch LANG=C "$program" 2>&1)
if [[ $said == *"no display to open"* ]] || [[ $said != *nonesuch* ]]; then
  echo "FAIL: with a missing platform plugin, wanted Qt's words naming it, got:"
  printf '%s\n' "$said" | sed 's/^/  /'
  failures=$((failures + 1))
fi

[ $failures -eq 0 ] || exit 1
echo "without_display: one line in the user's language, status 1"
