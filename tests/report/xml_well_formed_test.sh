#!/usr/bin/env bash
# The SVG charts and the html fragment, hostile names included, are well-formed XML to xmllint.
# usage: xml_well_formed_test.sh WRITE_REPORT_SAMPLES
set -euo pipefail
samples=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v xmllint >/dev/null || {
  echo "xml_well_formed_test: xmllint is missing (scripts/bootstrap installs libxml2-utils)" >&2
  exit 1
}
"$samples" "$work"
# The fragment's elements under one root, as an XML document has them.
{ echo '<root>'; cat "$work/hostile.xml"; echo '</root>'; } >"$work/fragment.xml"
for file in chart.svg tied.svg hostile.svg fragment.xml; do
  xmllint --noout "$work/$file"
  echo "well-formed: $file"
done
grep -q $'あ\xef\xbf\xbdい' "$work/hostile.svg" || {
  echo "xml_well_formed_test: hostile.svg does not show U+FFFD in the names" >&2
  exit 1
}
