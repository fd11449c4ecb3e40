#!/usr/bin/env bash
# The window without a display says so in one line, in the user's language, and ends with status 1
# (not Qt's abort, 134).
# usage: without_display_test.sh PROGRAM
set -uo pipefail
program=$1
failures=0

# expect LOCALE TEXT: without a display, under LOCALE, the program's one line holds TEXT.
expect() {
  local said status
  said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LC_ALL -u LC_MESSAGES -u LANGUAGE \
    LANG="$1" "$program" 2>&1)
  status=$?
  if [ $status -ne 1 ] || [ "$(printf '%s\n' "$said" | wc -l)" -ne 1 ] || [[ $said != *"$2"* ]]; then
    echo "FAIL: LANG=$1 without a display: wanted status 1 and one line with \"$2\", got $status:"
    printf '%s\n' "$said" | sed 's/^/  /'
    failures=$((failures + 1))
  fi
}

expect C "zumie-comment: no display to open the window on"
expect ja_JP.UTF-8 "zumie-comment: ウィンドウを開くディスプレイがありません"

[ $failures -eq 0 ] || exit 1
echo "without_display: one line in the user's language, status 1"
