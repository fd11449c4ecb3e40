# Sourced by scripts/run and scripts/rank-sample: starts the bundled sample diary's server from
# build/, waits until it listens, and sets `sample_cgi` to its diary CGI's address. The server
# stops when the sourcing script exits. Requests to it never go through a proxy.
# Needs the target zumie-sample-server built in build/, or its path in ZUMIE_SAMPLE_SERVER.

sample_address_file=$(mktemp)
"${ZUMIE_SAMPLE_SERVER:-build/loopback/zumie-sample-server}" >"$sample_address_file" &
sample_server=$!
trap 'kill "$sample_server" 2>/dev/null || true; wait "$sample_server" 2>/dev/null || true; rm -f "$sample_address_file"' EXIT

# The server prints the diary CGI's address on its first line once it listens.
for _ in $(seq 100); do
  [ -s "$sample_address_file" ] && break
  kill -0 "$sample_server" 2>/dev/null || { echo "the sample server did not start" >&2; exit 1; }
  sleep 0.05
done
sample_cgi=$(head -n 1 "$sample_address_file")
[ -n "$sample_cgi" ] || { echo "the sample server gave no address" >&2; exit 1; }
export no_proxy="127.0.0.1${no_proxy:+,$no_proxy}"
