# What the benchmark scripts share for their figures; sourced, not run.

# seconds CMD...: the wall time in seconds of one run of CMD, its standard output dropped.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

# median VALUES...: the middle value in numeric order (of an even count, the lower middle).
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
# lowest VALUES... and highest VALUES...: the ends of the values' range.
lowest() { printf '%s\n' "$@" | sort -n | head -1; }
highest() { printf '%s\n' "$@" | sort -n | tail -1; }
