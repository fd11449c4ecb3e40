#!/usr/bin/env bash
# Ranks one large month page served from loopback with zumie-rank, and times the shell pipeline a
# user would otherwise write on the same page, in the same run.
# usage: bench/rank_vs_pipeline.sh [BUILD_DIR] [ENTRIES]   (8000 entries make a page of ~12 MB)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
entries=${2:-8000}
runs=5

source bench/serve_month_page.sh
serve_month_page "$entries"

# Median wall time in seconds of running "$@" $runs times.
median() {
  local times=()
  for _ in $(seq $runs); do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc)")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

rank() { "$build/app/cli/zumie-rank" --url "$cgi" --no-store --month 2005/12; }
pipeline_file() {
  iconv -f EUC-JP -t UTF-8 "$page_file" | grep -o '<LI>[^<]*2005/12' | sort |
    uniq -c | sort -rn
}
pipeline_curl() {
  curl -s "$page" | iconv -f EUC-JP -t UTF-8 | grep -o '<LI>[^<]*2005/12' | sort | uniq -c |
    sort -rn
}

export LC_ALL=C.UTF-8
rank_s=$(median rank)
file_s=$(median pipeline_file)
curl_s=$(median pipeline_curl)
printf 'page: %s bytes (%s entries), median of %s runs\n' "$page_bytes" "$entries" "$runs"
printf 'zumie-rank (download, re-encode, read, scan, print): %.3f s\n' "$rank_s"
printf 'pipeline on the saved file (iconv|grep|sort|uniq|sort): %.3f s\n' "$file_s"
printf 'pipeline with curl from loopback:                   %.3f s\n' "$curl_s"
printf 'ratio zumie-rank / pipeline on file: %.2f\n' "$(echo "$rank_s / $file_s" | bc -l)"
printf 'ratio zumie-rank / pipeline with curl: %.2f\n' "$(echo "$rank_s / $curl_s" | bc -l)"
