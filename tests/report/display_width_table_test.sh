#!/usr/bin/env bash
# report/display_width_table.cpp is what tools/display_width/generate.py makes now from the
# Unicode data, formatted as the tree is.
# usage: display_width_table_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$source_dir/tools/display_width/generate.py" >"$work/generated.cpp"
clang-format --style=file:"$source_dir/.clang-format" "$work/generated.cpp" >"$work/formatted.cpp"
if ! diff -u "$source_dir/report/display_width_table.cpp" "$work/formatted.cpp" >"$work/diff"; then
  head -40 "$work/diff"
  echo "display_width_table_test: report/display_width_table.cpp is not what the generator makes" \
    "now (the diff above); write it anew as tools/display_width/generate.py says" >&2
  exit 1
fi
echo "display_width_table_test: the committed table is the generator's"
