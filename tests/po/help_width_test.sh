#!/usr/bin/env bash
# Every line of zumie-rank --help, in English and in Japanese, fits an 80-column terminal: a wide
# character counts two columns, and so does one of ambiguous width, as a Japanese terminal shows
# it. The widths come from Python's Unicode data, not from the program's own table.
# usage: help_width_test.sh PROGRAM
set -uo pipefail
program=$1
failures=0

for locale in C ja_JP.UTF-8; do
  help=$(env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=$locale "$program" --help) || {
    echo "FAIL: LANG=$locale zumie-rank --help failed"
    failures=$((failures + 1))
    continue
  }
  wide=$(printf '%s\n' "$help" | python3 -c '
import sys, unicodedata
def width(line):
    return sum(2 if unicodedata.east_asian_width(c) in "WFA" else 1 for c in line)
for number, line in enumerate(sys.stdin.read().splitlines(), 1):
    if width(line) > 80:
        print(f"  line {number}, {width(line)} columns: {line}")
')
  if [ -n "$wide" ]; then
    echo "FAIL: LANG=$locale zumie-rank --help has lines wider than 80 columns:"
    echo "$wide"
    failures=$((failures + 1))
  fi
  [ "$(printf '%s\n' "$help" | wc -l)" -gt 40 ] || {
    echo "FAIL: LANG=$locale zumie-rank --help is shorter than its options"
    failures=$((failures + 1))
  }
done

[ $failures -eq 0 ] || exit 1
echo "help_width: every line of --help within 80 columns, in English and in Japanese"
