#!/usr/bin/env python3
"""Writes report/ambiguous_width_table.cpp: the ranges of the characters whose East Asian width
is ambiguous (A), from the Unicode data of this Python's unicodedata module.
usage: tools/ambiguous_width/generate.py > report/ambiguous_width_table.cpp
       clang-format -i report/ambiguous_width_table.cpp"""
import unicodedata

ranges = []
start = None
for code in range(0x110001):
    ambiguous = code <= 0x10FFFF and unicodedata.east_asian_width(chr(code)) == "A"
    if ambiguous and start is None:
        start = code
    elif not ambiguous and start is not None:
        ranges.append((start, code - 1))
        start = None

print("// Made by tools/ambiguous_width/generate.py from Unicode %s; not to be edited."
      % unicodedata.unidata_version)
print('#include "report/ambiguous_width_table.h"')
print()
print("namespace zumie {")
print()
print("std::span<const CodePointRange> AmbiguousWidthRanges() {")
print("  static const CodePointRange ranges[] = {")
for first, last in ranges:
    print("      {0x%04X, 0x%04X}," % (first, last))
print("  };")
print("  return ranges;")
print("}")
print()
print("}  // namespace zumie")
