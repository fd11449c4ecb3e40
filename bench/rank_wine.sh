#!/usr/bin/env bash
# zumie-rank.exe under Wine beside the Linux zumie-rank, on the typical 12 MB page from loopback,
# in the same run: each round times the Linux program, the Windows one, and Wine's start floor
# (`wine cmd /c exit`), and takes the Windows time over twice the Linux time plus the floor.
# Wine is not Windows: this says how the Windows code behaves under Wine.
# usage: bench/rank_wine.sh [BUILD_DIR] [WINDOWS_BUILD_DIR] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
windows=${2:-build/windows}
rounds=${3:-7}
source bench/serve_month_page.sh
source bench/timing.sh
export WINEDEBUG=-all WINEPREFIX=${WINEPREFIX:-$PWD/$windows/wineprefix} LANG=ja_JP.UTF-8

# As the shared one, and Wine's own messages on standard error dropped too.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

serve_month_page 8000
wine cmd /c exit >/dev/null 2>&1
linux=() exe=() floor=() ratios=()
for _ in $(seq "$rounds"); do
  l=$(seconds "$build/app/cli/zumie-rank" --url "$cgi" --no-store --month 2005/12)
  w=$(seconds wine "$windows/app/cli/zumie-rank.exe" --url "$cgi" --no-store --month 2005/12)
  f=$(seconds wine cmd /c exit)
  linux+=("$l") exe+=("$w") floor+=("$f")
  ratios+=("$(echo "$w / (2 * $l + $f)" | bc -l)")
done
printf 'page: %s bytes; median of %s rounds: Linux %.3f s, zumie-rank.exe %.3f s, Wine floor %.3f s\n' \
  "$page_bytes" "$rounds" "$(median "${linux[@]}")" "$(median "${exe[@]}")" "$(median "${floor[@]}")"
printf 'ratio zumie-rank.exe / (2 x Linux + floor): median %.2f [%.2f-%.2f]\n' \
  "$(median "${ratios[@]}")" "$(lowest "${ratios[@]}")" "$(highest "${ratios[@]}")"
