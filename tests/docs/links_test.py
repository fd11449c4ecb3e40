#!/usr/bin/env python3
"""Every relative link of README.md and docs/*.md leads to a file of the tree, and its #anchor,
when it has one, to a heading of that file (as GitHub makes the anchors)."""
import pathlib
import re
import sys

top = pathlib.Path(sys.argv[1])
pages = [top / "README.md", *sorted((top / "docs").glob("*.md"))]
link = re.compile(r"\]\(([^)\s]+)\)")
fence = re.compile(r"^```.*?^```", re.M | re.S)


def anchors(page):
    """The anchors of a page's headings: lower case, punctuation dropped, spaces as hyphens."""
    text = fence.sub("", page.read_text(encoding="utf-8"))
    found = set()
    for heading in re.findall(r"^#+ (.+)$", text, re.M):
        slug = re.sub(r"[^\w\- ]", "", heading.strip().lower()).replace(" ", "-")
        found.add(slug)
    return found


failures = []
for page in pages:
    text = fence.sub("", page.read_text(encoding="utf-8"))
    for target in link.findall(text):
        if re.match(r"[a-z]+:", target):
            continue
        path, _, anchor = target.partition("#")
        linked = (page.parent / path).resolve() if path else page
        where = f"{page.relative_to(top)}: {target}"
        if not linked.exists():
            failures.append(f"{where}: no such file")
        elif anchor and (linked.suffix != ".md" or anchor not in anchors(linked)):
            failures.append(f"{where}: no heading #{anchor} in {linked.relative_to(top)}")

for failure in failures:
    print(f"FAIL: {failure}")
if failures:
    sys.exit(1)
print(f"doc_links: every relative link of {len(pages)} pages leads somewhere")
