#!/usr/bin/env python3
"""Writes report/display_width_table.cpp: the ranges of the characters whose terminal width is not
one column, from the Unicode data of Debian's unicode-data package (or another folder of the same
files):
  zero       the combining marks that take no room (general category Mn and Me), the format
             characters (Cf) but SOFT HYPHEN, which terminals show as a hyphen, and the line and
             paragraph separators (Zl, Zp);
  wide       East Asian Width W and F;
  ambiguous  East Asian Width A: wide in a Japanese terminal, narrow elsewhere.
A character is the first of these that holds for it.
usage: tools/display_width/generate.py [UNICODE_DATA_DIR] > report/display_width_table.cpp
       clang-format -i report/display_width_table.cpp"""
import os
import re
import sys

folder = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"
LINE = re.compile(r"^([0-9A-F]+)(?:\.\.([0-9A-F]+))?\s*;\s*(\w+)")


def read(path):
    """The (first, last, value) of every data line of a UCD file."""
    with open(os.path.join(folder, path), encoding="utf-8") as data:
        for line in data:
            found = LINE.match(line)
            if found:
                first = int(found.group(1), 16)
                yield first, int(found.group(2) or found.group(1), 16), found.group(3)


with open(os.path.join(folder, "ReadMe.txt"), encoding="utf-8") as readme:
    version = re.search(r"Version (\d+\.\d+\.\d+)", readme.read()).group(1)

kinds = {}
for first, last, value in read("EastAsianWidth.txt"):
    kind = {"W": "Wide", "F": "Wide", "A": "Ambiguous"}.get(value)
    if kind:
        for code in range(first, last + 1):
            kinds[code] = kind
for first, last, category in read("extracted/DerivedGeneralCategory.txt"):
    if category in ("Mn", "Me", "Cf", "Zl", "Zp"):
        for code in range(first, last + 1):
            if code != 0x00AD:
                kinds[code] = "Zero"

ranges = []
for code in sorted(kinds):
    if ranges and ranges[-1][1] == code - 1 and ranges[-1][2] == kinds[code]:
        ranges[-1][1] = code
    else:
        ranges.append([code, code, kinds[code]])

print("// Made by tools/display_width/generate.py from Unicode %s; not to be edited." % version)
print('#include "report/display_width_table.h"')
print()
print("namespace zumie {")
print()
print("std::span<const WidthRange> WidthRanges() {")
print("  using enum WidthRange::Kind;")
print("  static const WidthRange ranges[] = {")
for first, last, kind in ranges:
    print("      {0x%04X, 0x%04X, %s}," % (first, last, kind))
print("  };")
print("  return ranges;")
print("}")
print()
print("}  // namespace zumie")
