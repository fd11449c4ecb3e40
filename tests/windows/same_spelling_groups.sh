#!/usr/bin/env bash
# The Windows build's NormalizeString and LCMapStringEx under Wine group the spellings of every
# text of the corpora exactly as the Linux build's ICU does: the two dumps are equal.
# usage: same_spelling_groups.sh LINUX_DUMP WINDOWS_DUMP_EXE WINE_RUNNER FOLDER...
set -euo pipefail
linux_dump=$1 windows_dump=$2 runner=$3
shift 3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$linux_dump" "$@" >"$work/linux"
"$runner" "$windows_dump" "$@" | tr -d '\r' >"$work/windows"
if ! cmp -s "$work/linux" "$work/windows"; then
  echo "ICU and the Windows functions group the corpora's spellings differently:" >&2
  diff "$work/linux" "$work/windows" | cut -c 1-200 | head -20 >&2
  exit 1
fi
echo "same_spelling_groups: $(($(wc -l <"$work/linux") - 1)) groups among $(tail -n 1 "$work/linux") alike"
