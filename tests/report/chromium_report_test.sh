#!/usr/bin/env bash
# The html fragment, the standalone page and the chart as headless Chromium shows them: the DOM
# read back by check_report.html. Skipped, with one line, where Chromium cannot start.
# usage: chromium_report_test.sh WRITE_REPORT_SAMPLES
set -euo pipefail
samples=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

browser=$(command -v chromium || command -v chromium-browser || true)
flags=(--headless --disable-gpu --no-first-run --allow-file-access-from-files
       --user-data-dir="$work/profile")
# Chromium's sandbox refuses to run as root.
[ "$(id -u)" -ne 0 ] || flags+=(--no-sandbox)
if [ -z "$browser" ] || ! timeout 60 "$browser" "${flags[@]}" --dump-dom about:blank >/dev/null 2>&1; then
  echo "chromium_report_test: skipped, Chromium cannot start here"
  exit 0
fi

"$samples" "$work"
cp "$here/check_report.html" "$work/"
timeout 120 "$browser" "${flags[@]}" --virtual-time-budget=10000 --dump-dom \
  "file://$work/check_report.html" 2>/dev/null >"$work/dom.html"
result=$(sed -n '/<pre id="out">/,/DONE/p' "$work/dom.html")
echo "$result"
grep -q DONE <<<"$result" || { echo "chromium_report_test: the checks did not finish" >&2; exit 1; }
if grep -q '^FAIL\|<pre id="out">FAIL' <<<"$result"; then
  echo "chromium_report_test: a check failed" >&2
  exit 1
fi

