#!/usr/bin/env bash
# zumie-rank at the limit, each figure a ratio from one run: times as the median of PAIRS ratios
# of interleaved runs (zumie-rank, then its peer, the order turned each pair), peak memory
# (/usr/bin/time's "Maximum resident set size") as the median of PAIRS runs against the page's
# size. The load average is printed before each figure.
#   typical 12 MB page (8000 entries) against `curl -s -o /dev/null` of it;
#   the month text every 8 characters, no marker (12 MB) against the same download;
#   200,000 names on an 8 MB page against `curl | iconv`, and its peak memory;
#   2,000,000 names on a 100 MB page: peak memory in every format;
#   --suggest-aliases over 1,500,000 names against the csv run, in time and memory.
# usage: bench/rank_limits.sh [BUILD_DIR] [PAIRS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
pairs=${2:-7}
if [ ! -x /usr/bin/time ]; then
  echo "rank_limits: /usr/bin/time is missing (scripts/bootstrap installs the package time)" >&2
  exit 1
fi
source bench/serve_month_page.sh
export LC_ALL=C.UTF-8

zumie_rank="$build/app/cli/zumie-rank"
rank='"$zumie_rank" --url "$cgi" --no-store --month 2005/12 --max-page-mb 1024 >/dev/null'
download='curl -s -o /dev/null "$page"'
floor='curl -s "$page" | iconv -f EUC-JP -t UTF-8 >/dev/null'
export zumie_rank

# Prints "SECONDS KILOBYTES" of one run of the command line: the wall time around it and the
# peak resident size of its largest process. A run that fails says so and stops the script.
measure() {
  local start end status=0
  start=$(date +%s.%N)
  cgi=$cgi page=$page /usr/bin/time -f '%M' -o "$work/time" bash -c "$1" || status=$?
  end=$(date +%s.%N)
  if ((status != 0)); then
    echo "rank_limits: $1 failed with status $status" >&2
    return "$status"
  fi
  echo "$(echo "$end - $start" | bc) $(cat "$work/time")"
}

median() { sort -g | sed -n "$(((pairs + 1) / 2))p"; }
range() { sort -g | sed -n '1p;$p' | paste -sd-; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

# compare LABEL "OURS..." "THEIRS...": the median ratio of time and of peak memory.
compare() {
  local label=$1 ours=$2 theirs=$3 times=() memories=() a b load_before
  load_before=$(load)
  for i in $(seq "$pairs"); do
    if ((i % 2)); then
      a=$(measure "$ours")
      b=$(measure "$theirs")
    else
      b=$(measure "$theirs")
      a=$(measure "$ours")
    fi
    times+=("$(echo "${a% *} / ${b% *}" | bc -l)")
    memories+=("$(echo "${a#* } / ${b#* }" | bc -l)")
  done
  printf '%s: time %.2f x [%s], memory %.2f x; load %s -> %s\n' "$label" \
    "$(printf '%s\n' "${times[@]}" | median)" "$(printf '%.2f\n' "${times[@]}" | range)" \
    "$(printf '%s\n' "${memories[@]}" | median)" "$load_before" "$(load)"
}

# peak LABEL ARGS...: the median peak memory of zumie-rank with ARGS against the page's size.
peak() {
  local label=$1 peaks=()
  shift
  for _ in $(seq "$pairs"); do
    /usr/bin/time -f '%M' -o "$work/time" "$zumie_rank" --url "$cgi" --no-store --month 2005/12 \
      --max-page-mb 1024 "$@" >/dev/null
    peaks+=("$(cat "$work/time")")
  done
  local kb
  kb=$(printf '%s\n' "${peaks[@]}" | median)
  printf '%s: peak %.1f MB, %.2f x page; load %s\n' "$label" "$(echo "$kb * 1.024 / 1000" | bc -l)" \
    "$(echo "$kb * 1024 / $page_bytes" | bc -l)" "$(load)"
}

serve_month_page 8000
echo "typical page: $page_bytes bytes"
compare "typical / curl -o /dev/null" "$rank" "$download"
serve_month_page --dense-months 12
echo "month text every 8 characters: $page_bytes bytes"
compare "dense month texts / curl -o /dev/null" "$rank" "$download"
serve_month_page --crowded 8 200000
echo "200,000 names: $page_bytes bytes"
compare "200,000 names / curl | iconv" "$rank" "$floor"
peak "200,000 names" --format text
serve_month_page --crowded 100 2000000
echo "2,000,000 names: $page_bytes bytes"
for format in text csv tsv json html markdown; do peak "2,000,000 names, $format" --format "$format"; done
serve_month_page --crowded 75 1500000
echo "1,500,000 names: $page_bytes bytes"
compare "--suggest-aliases / --format csv" "$rank --suggest-aliases" "$rank --format csv"
