#!/usr/bin/python3
"""The display width of every code point against Debian's python3-wcwidth on the same Unicode
data (unicode-data), where the two rules meet. They differ on purpose in two places, which are
checked by their own rule:
  - control characters: wcwidth says -1 (not printable); a report shows them as U+FFFD, so the
    width asked of them is none;
  - format characters (Cf) but SOFT HYPHEN, and the line and paragraph separators: wcwidth gives
    none only to the few it names, one column to the rest (U+FEFF, U+2064, U+E0001 ...); they take
    no room in a terminal.
With ambiguous characters wide, each character of East Asian Width A that takes room takes two.
usage: display_width_wcwidth_test.py DISPLAY_WIDTH_DUMP [UNICODE_DATA_DIR]"""
import os
import re
import subprocess
import sys

try:
    import wcwidth
except ImportError:
    sys.exit("display_width_wcwidth_test: python3-wcwidth is missing (scripts/bootstrap installs it)")

dump = sys.argv[1]
folder = sys.argv[2] if len(sys.argv) > 2 else "/usr/share/unicode"
LINE = re.compile(r"^([0-9A-F]+)(?:\.\.([0-9A-F]+))?\s*;\s*(\w+)")


def codes(path, values):
    found = set()
    with open(os.path.join(folder, path), encoding="utf-8") as data:
        for line in data:
            match = LINE.match(line)
            if match and match.group(3) in values:
                first = int(match.group(1), 16)
                found.update(range(first, int(match.group(2) or match.group(1), 16) + 1))
    return found


invisible = codes("extracted/DerivedGeneralCategory.txt", {"Cf", "Zl", "Zp"}) - {0x00AD}
ambiguous = codes("EastAsianWidth.txt", {"A"})
widths = subprocess.run([dump], check=True, stdout=subprocess.PIPE).stdout
if len(widths) != 2 * 0x110000:
    sys.exit("display_width_wcwidth_test: the dump holds %d bytes" % len(widths))

wrong = []
differ = {"control": 0, "format": 0}
for code in range(0x110000):
    reference = wcwidth.wcwidth(chr(code))
    if reference == -1:
        reference = 0
        differ["control"] += 1
    elif code in invisible and reference != 0:
        reference = 0
        differ["format"] += 1
    wide = 2 if code in ambiguous and reference == 1 else reference
    narrow_ours, wide_ours = widths[2 * code] - 48, widths[2 * code + 1] - 48
    if (narrow_ours, wide_ours) != (reference, wide):
        wrong.append("U+%04X: %d and %d wide, wcwidth's rule %d and %d"
                     % (code, narrow_ours, wide_ours, reference, wide))
print("display_width_wcwidth_test: Unicode %s, wcwidth %s; %d controls and %d format characters "
      "counted none by rule" % (wcwidth.list_versions()[-1], wcwidth.__version__,
                                differ["control"], differ["format"]))
if wrong:
    print("\n".join(wrong[:40]))
    sys.exit("display_width_wcwidth_test: %d code points differ" % len(wrong))
print("display_width_wcwidth_test: all 1114112 code points agree")
