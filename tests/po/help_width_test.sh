#!/usr/bin/env bash
# Every line of zumie-rank --help, in English and in Japanese, fits an 80-column terminal: a wide
# character counts two columns, and so does one of ambiguous width, as a Japanese terminal shows
# it. The widths come from Python's Unicode data, not from the program's own table. No line ends
# early: the first word of the line after it would have fitted on it, as after a stray line break.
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
  early=$(printf '%s\n' "$help" | python3 -c '
import sys, unicodedata
def width(text):
    return sum(2 if unicodedata.east_asian_width(c) in "WFA" else 1 for c in text)
closing = ")、。，．」』）】〕・ー:;,.!?]"
def katakana(c):
    return "\u30a0" <= c <= "\u30ff"
# What a line may not be broken inside: a word, a number with the word after it, or one wide
# character with the closing marks after it (a run of katakana whole).
def first_piece(text):
    if width(text[0]) == 2:
        end = 1
        while katakana(text[0]) and end < len(text) and katakana(text[end]):
            end += 1
        while end < len(text) and text[end] in closing:
            end += 1
        return text[:end]
    words = text.split(" ")
    return " ".join(words[:2]) if words[0].isdigit() and len(words) > 1 else words[0]
lines = sys.stdin.read().splitlines()
for number, (line, after) in enumerate(zip(lines, lines[1:]), 2):
    if not line.strip() or not after.strip() or after.startswith("  --"):
        continue
    if width(line.rstrip()) + 1 + width(first_piece(after.strip())) <= 80:
        print(f"  line {number} would have fitted after: {line.strip()} | {after.strip()}")
')
  if [ -n "$early" ]; then
    echo "FAIL: LANG=$locale zumie-rank --help breaks lines early:"
    echo "$early"
    failures=$((failures + 1))
  fi
  [ "$(printf '%s\n' "$help" | wc -l)" -gt 40 ] || {
    echo "FAIL: LANG=$locale zumie-rank --help is shorter than its options"
    failures=$((failures + 1))
  }
done

[ $failures -eq 0 ] || exit 1
echo "help_width: every line of --help within 80 columns and filled, in English and in Japanese"
