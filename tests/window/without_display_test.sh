#!/usr/bin/env bash
# The window without a display says so in one line, in the user's language, and ends with status 1
# (not Qt's abort, 134); its --help needs no display and speaks the user's language too.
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

# expect_help LOCALE TEXT...: --help under LOCALE, without a display, exits 0 with every TEXT.
expect_help() {
  local locale=$1 said status text
  shift
  said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LC_ALL -u LC_MESSAGES -u LANGUAGE \
    LANG="$locale" "$program" --help 2>&1)
  status=$?
  for text in "$@"; do
    if [ $status -ne 0 ] || [[ $said != *"$text"* ]]; then
      echo "FAIL: LANG=$locale --help: wanted status 0 and \"$text\", got $status:"
      printf '%s\n' "$said" | sed 's/^/  /'
      failures=$((failures + 1))
    fi
  done
}

expect_help C "Ranks the commenters of a zumie diary." "show this text" "starts with"
expect_help ja_JP.UTF-8 "zumie の日記のコメントした人のランキングを作ります。" "この説明を表示します" \
  "プログラムの版を表示します" "日記 CGI のアドレス"

[ $failures -eq 0 ] || exit 1
echo "without_display: one line in the user's language, status 1; --help in the user's language"
