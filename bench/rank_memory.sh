#!/usr/bin/env bash
# Peak resident memory of zumie-rank ranking one large month page served from loopback, against
# the page's size: the typical page of ~12 MB (8000 entries) and a crowded page of 100 MB with
# 2 million distinct commenters; then a range of 1,200 months whose first month's page has 200,000
# names, without --by-month. Peak memory is /usr/bin/time's "Maximum resident set size".
# usage: bench/rank_memory.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
runs=${2:-3}

if [ ! -x /usr/bin/time ]; then
  echo "rank_memory: /usr/bin/time is missing (scripts/bootstrap installs the package time)" >&2
  exit 1
fi
source bench/serve_month_page.sh

# Serves the page that make_month_page makes with the arguments after the label, runs zumie-rank
# on it $runs times and prints the median, lowest and highest peak and the median's ratio to the
# page's size.
measure() {
  local label=$1 peaks=()
  shift
  serve_month_page "$@"
  for _ in $(seq "$runs"); do
    /usr/bin/time -v -o "$work/time" "$build/app/cli/zumie-rank" --url "$cgi" --no-store --month 2005/12 \
      --max-page-mb 1024 >/dev/null
    peaks+=("$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$work/time")")
  done
  stop_month_page
  mapfile -t peaks < <(printf '%s\n' "${peaks[@]}" | sort -n)
  local median=${peaks[$(((runs - 1) / 2))]}
  printf '%s: %s bytes; peak RSS median %.1f MB [%.1f-%.1f] of %s runs; ratio %.2f x page\n' \
    "$label" "$page_bytes" "$(echo "$median * 1.024 / 1000" | bc -l)" \
    "$(echo "${peaks[0]} * 1.024 / 1000" | bc -l)" "$(echo "${peaks[-1]} * 1.024 / 1000" | bc -l)" \
    "$runs" "$(echo "$median * 1024 / $page_bytes" | bc -l)"
}

measure "typical page (8000 entries)" 8000
measure "crowded page (100 MB, 2000000 names)" --crowded 100 2000000

serve_month_range
peaks=()
for _ in $(seq "$runs"); do
  /usr/bin/time -v -o "$work/time" "$build/app/cli/zumie-rank" --url "$cgi" --no-store --from 2005/12 \
    --to 2105/11 >/dev/null
  peaks+=("$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$work/time")")
done
mapfile -t peaks < <(printf '%s\n' "${peaks[@]}" | sort -n)
printf '1200-month range, 200000 names in its first month: peak RSS median %.1f MB [%.1f-%.1f] of %s runs\n' \
  "$(echo "${peaks[$(((runs - 1) / 2))]} * 1.024 / 1000" | bc -l)" \
  "$(echo "${peaks[0]} * 1.024 / 1000" | bc -l)" "$(echo "${peaks[-1]} * 1.024 / 1000" | bc -l)" "$runs"
