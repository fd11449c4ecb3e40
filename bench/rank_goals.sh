#!/usr/bin/env bash
# zumie-rank against what a user would run instead, on the same page from loopback in the same
# run: each figure is the median of PAIRS ratios, each ratio from one run of both, one after the
# other, the order turned each pair.
#   typical 12 MB page (8000 entries): against the floor `curl -s URL | iconv -f EUC-JP -t UTF-8`
#     and against the grep pipeline (curl | iconv | grep -o | sort | uniq -c | sort -rn);
#   adversarial 12 MB page (a new commenter on every line): against the grep pipeline;
#   100 MB page by 3,000 commenters: against bench/rank_python.py.
# usage: bench/rank_goals.sh [BUILD_DIR] [PAIRS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
pairs=${2:-7}
source bench/serve_month_page.sh
source bench/timing.sh
export LC_ALL=C.UTF-8

rank() { "$build/app/cli/zumie-rank" --url "$cgi" --no-store --month 2005/12 --max-page-mb 1024; }
floor() { curl -s "$page" | iconv -f EUC-JP -t UTF-8; }
pipeline() {
  curl -s "$page" | iconv -f EUC-JP -t UTF-8 | grep -o '<LI>[^<]*2005/12' | sort | uniq -c |
    sort -rn
}
python_script() { python3 bench/rank_python.py "$page" 2005/12; }

# Prints the median of $pairs ratios of zumie-rank's time to the other command's, with both
# medians.
compare() {
  local label=$1 other=$2 ratios=() ours=() theirs=()
  for i in $(seq "$pairs"); do
    local a b
    if ((i % 2)); then
      a=$(seconds rank)
      b=$(seconds "$other")
    else
      b=$(seconds "$other")
      a=$(seconds rank)
    fi
    ours+=("$a")
    theirs+=("$b")
    ratios+=("$(echo "$a / $b" | bc -l)")
  done
  printf '%s: zumie-rank %.3f s, %s %.3f s; ratio median %.2f [%.2f-%.2f] of %s pairs\n' "$label" \
    "$(median "${ours[@]}")" "$other" "$(median "${theirs[@]}")" "$(median "${ratios[@]}")" \
    "$(lowest "${ratios[@]}")" "$(highest "${ratios[@]}")" "$pairs"
}

serve_month_page 8000
echo "typical page: $page_bytes bytes"
compare "typical / floor" floor
compare "typical / grep pipeline" pipeline
serve_month_page --new-names 12
echo "adversarial page: $page_bytes bytes"
compare "adversarial / grep pipeline" pipeline
serve_month_page --crowded 100 3000
echo "100 MB page, 3000 names: $page_bytes bytes"
compare "100 MB / python script" python_script
