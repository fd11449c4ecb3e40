# Sourced by the scripts that run zumie-rank against a large month page from loopback, with
# `build` set: builds zumie-rank, the sample server and make_month_page there (configuring a
# Release build when there is none), makes the folder `work`, and gives serve_month_page and
# stop_month_page. The server and the folder go when the sourcing script exits.
if [ ! -x "$build/app/cli/zumie-rank" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZUMIE_WITH_QT=OFF >/dev/null
fi
cmake --build "$build" --target zumie-rank zumie-sample-server make_month_page >/dev/null

work=$(mktemp -d)
server_pid=
stop_month_page() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  server_pid=
}
trap 'stop_month_page; rm -rf "$work"' EXIT
export no_proxy="127.0.0.1${no_proxy:+,$no_proxy}"

# Writes the page that make_month_page makes with the arguments given and serves it as the month
# 2005/12; sets page_file, page_bytes, cgi (the diary CGI's address) and page (the page's own).
serve_month_page() {
  stop_month_page
  rm -rf "$work/pages" && mkdir "$work/pages"
  page_file=$work/pages/zumie200512.html
  "$build/bench/make_month_page" "$page_file" "$@"
  page_bytes=$(stat -c %s "$page_file")
  "$build/loopback/zumie-sample-server" "$work/pages" >"$work/address" &
  server_pid=$!
  for _ in $(seq 100); do [ -s "$work/address" ] && break; sleep 0.05; done
  cgi=$(head -n 1 "$work/address")
  [ -n "$cgi" ] || { echo "the sample server gave no address" >&2; exit 1; }
  page=${cgi%.cgi}200512.html
}

# Serves the 1,200 months from 2005/12 to 2105/11: 2005/12 holds 200,000 names, the 1,199 months
# after it each a page with one comment of its own.
serve_month_range() {
  serve_month_page --crowded 10 200000
  local offset m year month
  for offset in $(seq 1 1199); do
    m=$((11 + offset))
    year=$((2005 + m / 12))
    month=$(printf '%02d' $((m % 12 + 1)))
    printf '<ul><Font Color="#975580" SIZE="1"><LI>someone %s/%s/01 12:00<BR>hello</Font></ul>\r\n' \
      "$year" "$month" >"$work/pages/zumie$year$month.html"
  done
}
