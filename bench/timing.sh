# What the benchmark scripts share for their figures; sourced, not run.

# seconds CMD...: the wall time in seconds of one run of CMD, its standard output dropped. A run
# that fails is no figure: it says so and returns the command's status, which stops the script.
seconds() {
  local start end status=0
  start=$(date +%s.%N)
  "$@" >/dev/null || status=$?
  end=$(date +%s.%N)
  if ((status != 0)); then
    echo "seconds: $* failed with status $status" >&2
    return "$status"
  fi
  echo "$end - $start" | bc
}

# median VALUES...: the middle value in numeric order (of an even count, the lower middle).
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
# lowest VALUES... and highest VALUES...: the ends of the values' range.
lowest() { printf '%s\n' "$@" | sort -n | head -1; }
highest() { printf '%s\n' "$@" | sort -n | tail -1; }
