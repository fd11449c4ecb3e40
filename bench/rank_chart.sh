#!/usr/bin/env bash
# The chart of a month whose commenters are all tied, against the same run without the chart: a
# page of about 1,500,000 names with one comment each, from loopback. Each figure is the median of
# PAIRS ratios, each from one run of both, one after the other, the order turned each pair; then
# the SVG's size, the peak memory of one run of each (/usr/bin/time's "Maximum resident set size")
# and the machine's load.
# usage: bench/rank_chart.sh [BUILD_DIR] [PAIRS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
pairs=${2:-7}
source bench/serve_month_page.sh
source bench/timing.sh

csv() { "$build/app/cli/zumie-rank" --url "$cgi" --no-store --month 2005/12 --max-page-mb 1024 --format csv "$@"; }
chart() { csv --chart "$work/chart.svg"; }

serve_month_page --crowded 71 1500000
names=$(csv | wc -l)
echo "tied page: $page_bytes bytes, $names names; load: $(cut -d' ' -f1-3 /proc/loadavg)"
ratios=() charts=() csvs=()
for i in $(seq "$pairs"); do
  if ((i % 2)); then
    a=$(seconds chart)
    b=$(seconds csv)
  else
    b=$(seconds csv)
    a=$(seconds chart)
  fi
  charts+=("$a")
  csvs+=("$b")
  ratios+=("$(echo "$a / $b" | bc -l)")
done
printf 'csv --chart %.3f s, csv %.3f s; ratio median %.2f [%.2f-%.2f] of %s pairs\n' \
  "$(median "${charts[@]}")" "$(median "${csvs[@]}")" "$(median "${ratios[@]}")" \
  "$(lowest "${ratios[@]}")" "$(highest "${ratios[@]}")" "$pairs"
echo "SVG: $(stat -c %s "$work/chart.svg") bytes"
# The peak memory of one csv run, with the arguments given added.
peak() {
  /usr/bin/time -v -o "$work/time" "$build/app/cli/zumie-rank" --url "$cgi" --no-store --month 2005/12 \
    --max-page-mb 1024 --format csv "$@" >/dev/null
  sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$work/time"
}
echo "peak RSS: csv --chart $(peak --chart "$work/chart.svg") kB, csv $(peak) kB"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
