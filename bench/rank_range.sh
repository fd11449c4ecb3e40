#!/usr/bin/env bash
# zumie-rank over a range of 1,200 months whose first month's page has 200,000 names, against the
# sum of its parts in the same run: that first month alone, and the 1,199 months after it alone,
# all with --pause 0. Each figure is the median of ROUNDS ratios, each ratio from one run of the
# range and one of each part, one after the other, the order turned each round. A range costs
# what its months cost: nothing is done after each month for the names counted so far.
# usage: bench/rank_range.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
rounds=${2:-5}
source bench/serve_month_page.sh
source bench/timing.sh
export LC_ALL=C.UTF-8

rank() { "$build/app/cli/zumie-rank" --url "$cgi" --no-store --pause 0 "$@"; }
range() { rank --from 2005/12 --to 2105/11; }
first_month() { rank --month 2005/12; }
other_months() { rank --from 2006/01 --to 2105/11; }

serve_month_range

ranges=() firsts=() others=() ratios=()
for i in $(seq "$rounds"); do
  if ((i % 2)); then
    a=$(seconds range)
    b=$(seconds first_month)
    c=$(seconds other_months)
  else
    c=$(seconds other_months)
    b=$(seconds first_month)
    a=$(seconds range)
  fi
  ranges+=("$a") firsts+=("$b") others+=("$c")
  ratios+=("$(echo "$a / ($b + $c)" | bc -l)")
done
printf 'range %.3f s, first month alone %.3f s, other 1199 months alone %.3f s (medians); ' \
  "$(median "${ranges[@]}")" "$(median "${firsts[@]}")" "$(median "${others[@]}")"
printf 'range / (first + others) median %.2f [%.2f-%.2f] of %s rounds\n' \
  "$(median "${ratios[@]}")" "$(lowest "${ratios[@]}")" "$(highest "${ratios[@]}")" "$rounds"
