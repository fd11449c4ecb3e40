#!/usr/bin/env bash
# The Windows zumie-rank.exe under Wine and the Linux zumie-rank rank the sample diary the same,
# in every format and both modes, with the sample's alias file too, and suggest the same groups:
# each output is decoded from its own code page (CP932 for the Windows one, under a Japanese
# locale; UTF-8 for the Linux one, under ja_JP.UTF-8 too, so that both count ambiguous-width
# characters wide; json is UTF-8 on both) and the texts compared.
# usage: same_ranking.sh LINUX_RANK WINDOWS_RANK_EXE WINE_RUNNER SAMPLE_SERVER
set -euo pipefail
linux_rank=$1 windows_rank=$2 runner=$3
export ZUMIE_SAMPLE_SERVER=$4
cd "$(dirname "$0")/../.."
source scripts/sample-server.sh

work=$(mktemp -d)
trap 'rm -rf "$work" "$sample_address_file"; kill "$sample_server" 2>/dev/null || true' EXIT
compared=0
for months in "--from 2004/09 --to 2004/12" "--month 2005/12"; do
  for format in text tsv csv json suggest; do
    for mode in "" --first "--aliases tests/data/sample_aliases.txt --by-month"; do
      # shellcheck disable=SC2086 # months and mode are lists of words
      arguments=(--url "$sample_cgi" $months --format "$format" $mode)
      if [ "$format" = suggest ]; then
        # The groups suggested, over the range where ＡＢＣ and ABC both comment.
        [ "$months" != "--month 2005/12" ] && [ -z "$mode" ] || continue
        # shellcheck disable=SC2086
        arguments=(--url "$sample_cgi" $months --suggest-aliases)
      fi
      LC_ALL=ja_JP.UTF-8 "$linux_rank" "${arguments[@]}" >"$work/linux"
      LANG=ja_JP.UTF-8 "$runner" "$windows_rank" "${arguments[@]}" >"$work/windows.cp932"
      if [ "$format" = json ]; then
        cp "$work/windows.cp932" "$work/windows"
      else
        iconv -f CP932 -t UTF-8 "$work/windows.cp932" >"$work/windows"
      fi
      [ -s "$work/linux" ] || { echo "the Linux ranking is empty: ${arguments[*]}" >&2; exit 1; }
      if ! cmp -s "$work/linux" "$work/windows"; then
        echo "the rankings differ: ${arguments[*]}" >&2
        diff "$work/linux" "$work/windows" | head -20 >&2
        exit 1
      fi
      compared=$((compared + 1))
    done
  done
done
echo "same_ranking: $compared rankings identical"
