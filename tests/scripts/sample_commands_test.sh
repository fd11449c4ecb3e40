#!/usr/bin/env bash
# Every scripts/rank-sample command that README.md and docs/ show ends with status 0, run on the
# programs of this build, with a month store of its own.
# usage: sample_commands_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source=$1
build=$2
cd "$source" || exit 1
store=$(mktemp -d)
trap 'rm -rf "$store"' EXIT
failures=0
commands=0
while IFS= read -r line; do
  commands=$((commands + 1))
  read -ra words <<<"${line%%#*}"
  if ! said=$(XDG_CACHE_HOME=$store ZUMIE_RANK_SAMPLE_BUILD=$build scripts/rank-sample \
    "${words[@]:1}" 2>&1 >/dev/null); then
    echo "FAIL: $line"
    printf '%s\n' "$said" | tail -5 | sed 's/^/  /'
    failures=$((failures + 1))
  fi
done < <(grep -h '^scripts/rank-sample' README.md docs/*.md | sort -u)
[ "$commands" -gt 0 ] || { echo "FAIL: no scripts/rank-sample command found in the docs"; exit 1; }
[ "$failures" -eq 0 ] || exit 1
echo "all $commands documented scripts/rank-sample commands ran"
