#!/usr/bin/env bash
# The Windows build's charset tables under Wine decode every page of the fuzz corpora, and the
# sample diary, exactly as the Linux build's iconv does: the two dumps of each folder are equal.
# The Windows dump ends its lines in CR LF (its standard output is text mode); it holds no other
# CR, since the dump escapes control characters.
# usage: same_corpus_decoding.sh LINUX_DUMP WINDOWS_DUMP_EXE WINE_RUNNER FOLDER...
set -euo pipefail
linux_dump=$1 windows_dump=$2 runner=$3
shift 3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pages=0
for folder in "$@"; do
  "$linux_dump" "$folder" --iconv >"$work/linux"
  "$runner" "$windows_dump" "$folder" | tr -d '\r' >"$work/windows"
  if ! cmp -s "$work/linux" "$work/windows"; then
    echo "the builds decode $folder differently:" >&2
    diff "$work/linux" "$work/windows" | cut -c 1-200 | head -20 >&2
    exit 1
  fi
  pages=$((pages + $(wc -l <"$work/linux")))
done
echo "same_corpus_decoding: $pages pages decoded alike"
