#!/usr/bin/env python3
"""The rooms of docs/architecture.md hold in the code: each room's `#include "..."` lines and its
CMake `target_link_libraries` lines name only what its row's "may include and link" column
allows, a row allows only the rooms above it, every room a room includes is one its libraries
reach by their links, and every folder of C++ sources belongs to a room of the table."""
import os
import pathlib
import re
import sys

top = pathlib.Path(sys.argv[1])
doc = top / "docs" / "architecture.md"
failures = []
# What a row's column may say instead of a list.
ANYTHING = "anything"
NOTHING = "nothing but the standard library"


def split(text, separator, nested):
    """The pieces of a text between its separators, those in backticks (and, when nested, in
    parentheses) left whole."""
    pieces, piece, depth, quoted = [], "", 0, False
    for ch in text:
        if ch == "`":
            quoted = not quoted
        elif nested and not quoted and ch in "()":
            depth += 1 if ch == "(" else -1
        if ch == separator and depth == 0 and not quoted:
            pieces.append(piece.strip())
            piece = ""
        else:
            piece += ch
    pieces.append(piece.strip())
    return pieces


def split_cells(line):
    """The cells of a table line."""
    return split(line.strip().strip("|"), "|", nested=False)


def read_rooms():
    """The rooms in the table's order, each with what it may reach (None: anything)."""
    lines = doc.read_text(encoding="utf-8").splitlines()
    header = next((i for i, l in enumerate(lines) if l.startswith("| room |")), None)
    if header is None:
        sys.exit(f"FAIL: {doc.relative_to(top)} has no table of rooms (a line '| room | ...')")
    columns = split_cells(lines[header])
    if "may include and link" not in columns:
        sys.exit(f"FAIL: the table of rooms has no column 'may include and link'")
    column = columns.index("may include and link")
    rooms = []
    for number, line in enumerate(lines[header + 2:], header + 3):
        if not line.startswith("|"):
            break
        cells = split_cells(line)
        names = re.findall(r"`([^`]+)`", cells[0])
        where = f"{doc.relative_to(top)}:{number}"
        if not names or any(not name.endswith("/") for name in names):
            failures.append(f"{where}: the room column names no folder (`name/`)")
            continue
        allowed = parse_allowed(cells[column], rooms, where)
        for name in names:
            if any(name == above for above, _ in rooms):
                failures.append(f"{where}: `{name}` has a row already")
            rooms.append((name, allowed))
    return rooms


def parse_allowed(cell, rooms_above, where):
    """A row's allowed rooms and libraries: `name` items, each with an optional (note)."""
    if cell == ANYTHING:
        return None
    allowed = set()
    if cell == NOTHING:
        return allowed
    above = {name for name, _ in rooms_above}
    for item in split(cell, ",", nested=True):
        match = re.fullmatch(r"`([^`]+)`( \(.*\))?", item)
        if not match:
            failures.append(f"{where}: '{item}' is not a `name` with an optional (note)")
            continue
        name = match.group(1)
        if name.endswith("/") and name not in above:
            failures.append(f"{where}: `{name}` is not a room above this row")
        allowed.add(name)
    return allowed


rooms = read_rooms()
room_names = sorted((name for name, _ in rooms), key=len, reverse=True)
allowed_of = dict(rooms)


def room_of(path):
    """The room a path of the tree lies in (the longest room folder above it), or None."""
    text = path if isinstance(path, str) else path.relative_to(top).as_posix()
    return next((name for name in room_names if text.startswith(name)), None)


for name in room_names:
    if not (top / name).is_dir():
        failures.append(f"{doc.relative_to(top)}: the room `{name}` is no folder of the tree")

def tree_files():
    """The files of the source tree, build folders and hidden ones left out."""
    for folder, subfolders, files in os.walk(top):
        subfolders[:] = [s for s in subfolders if not s.startswith(".")
                         and not (pathlib.Path(folder) == top and s.startswith("build"))]
        yield from (pathlib.Path(folder) / name for name in files)


files = list(tree_files())
sources = [p for p in files if p.suffix in (".cpp", ".h")]
for folder in sorted({p.parent for p in sources}):
    if room_of(folder.relative_to(top).as_posix() + "/") is None:
        failures.append(f"{folder.relative_to(top)}/: C++ sources in no room of the table")

# Each room's includes, checked against its row.
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
included_rooms = {}
for source in sorted(sources):
    room = room_of(source)
    if room is None or allowed_of[room] is None:
        continue
    for number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
        match = include.match(line)
        if not match:
            continue
        target = room_of(match.group(1))
        where = f"{room} {source.relative_to(top)}:{number}: #include \"{match.group(1)}\""
        if target is None:
            failures.append(f"{where} names no room (write its path from the top of the tree)")
        elif target != room and target not in allowed_of[room]:
            failures.append(f"{where}: {room} may not include {target}")
        elif target != room:
            included_rooms.setdefault(room, {})[target] = where


def commands(text, name):
    """Each call of a CMake command in a file: its line number and its words."""
    plain = re.sub(r"#[^\n]*", "", text)
    for match in re.finditer(rf"\b{name}\s*\(([^)]*)\)", plain, re.I):
        yield plain.count("\n", 0, match.start()) + 1, match.group(1).split()


# The targets of the tree, each with the room it is defined in: by the folder of its CMake file,
# or, in a folder that is no room (app/), by the folder of its first source. Two programs of one
# name (zumie-comment, one for each skin) are told apart by their rooms.
cmake_files = sorted(p for p in files if p.name == "CMakeLists.txt")
rooms_of_target = {}
for cmake in cmake_files:
    text = cmake.read_text(encoding="utf-8")
    folder = cmake.parent.relative_to(top).as_posix() + "/"
    folder = "" if folder == "./" else folder
    for command in ("add_library", "add_executable", "zumie_loopback_library"):
        for _, words in commands(text, command):
            files = [w for w in words[1:] if re.search(r"\.(cpp|h|rc)$", w)]
            room = room_of(folder) or (room_of(folder + files[0]) if files else None)
            if room is not None:
                rooms_of_target.setdefault(words[0], set()).add(room)


def target_room(name, near):
    """The room of the target a name links: the one in room near when it has one there."""
    defined_in = sorted(rooms_of_target.get(name, ()))
    return near if near in defined_in else next(iter(defined_in), None)


links = {}
keywords = {"PUBLIC", "PRIVATE", "INTERFACE"}
for cmake in cmake_files:
    text = cmake.read_text(encoding="utf-8")
    folder = cmake.parent.relative_to(top).as_posix() + "/"
    for number, words in commands(text, "target_link_libraries"):
        room = target_room(words[0], room_of(folder))
        if room is None or allowed_of[room] is None:
            continue
        for item in (w for w in words[1:] if w not in keywords):
            reached = target_room(item, room) or item
            links.setdefault((words[0], room), set()).add((item, reached))
            where = f"{room} {cmake.relative_to(top)}:{number}: {words[0]} links {item}"
            if reached != room and reached not in allowed_of[room]:
                failures.append(f"{where}: {room} may not link {reached}")


def reached_rooms(target, seen):
    """The rooms whose libraries a target, (name, room), reaches through its links."""
    if target in seen:
        return set()
    seen.add(target)
    found = {target[1]}
    for item in links.get(target, ()):
        if item[0] in rooms_of_target:
            found |= reached_rooms(item, seen)
    return found


# A room's includes come with the link: each room it includes is one its libraries reach. A room
# with no library of its own (header-only) is reached by including it.
rooms_with_library = set().union(*rooms_of_target.values())
for room, included in sorted(included_rooms.items()):
    reached = set()
    for name, defined_in in rooms_of_target.items():
        if room in defined_in:
            reached |= reached_rooms((name, room), set())
    for target, where in sorted(included.items()):
        if target in rooms_with_library and target not in reached:
            failures.append(f"{where}: no library of {room} links {target}")

for failure in failures:
    print(f"FAIL: {failure}")
if failures:
    sys.exit(1)
print(f"room_rules: the includes and links of {len(rooms)} rooms keep to docs/architecture.md")
