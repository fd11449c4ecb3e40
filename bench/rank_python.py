#!/usr/bin/env python3
"""What a user might write instead of zumie-rank: the month page over urllib, decoded as EUC-JP,
one regular expression for the comment lines, and a Counter.

usage: bench/rank_python.py PAGE_URL MONTH        e.g. http://127.0.0.1:8080/.../zumie200512.html 2005/12
"""
import collections
import re
import sys
import urllib.request


def main():
    url, month = sys.argv[1], sys.argv[2]
    with urllib.request.urlopen(url) as response:
        text = response.read().decode("euc_jp", errors="replace")
    text = text.replace("\r\n", "").replace("\r", "")
    names = re.findall(r"<LI>([^<]*?) " + re.escape(month), text)
    for name, count in collections.Counter(names).most_common():
        print(f"{count}\t{name}")


if __name__ == "__main__":
    main()
