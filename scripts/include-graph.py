#!/usr/bin/env python3
"""Which game folder includes which, from the #include lines of src/.

The game folders build as libraries in layers (VEX_GAME_LAYERS in
src/CMakeLists.txt, lowest first). A folder may include its own headers, the
platform's and those of the layers below it, never one above: that would be a
call against the order, and with two such includes a cycle.

  scripts/include-graph.py           print the table and any include against the order
  scripts/include-graph.py --write   write the table into docs/architecture.md
  scripts/include-graph.py --check   fail when the table there differs from the code,
                                     or when an include goes against the order
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DOC = ROOT / "docs" / "architecture.md"
BEGIN = "<!-- include-graph: begin (scripts/include-graph.py --write) -->"
END = "<!-- include-graph: end -->"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layers():
    text = (ROOT / "src" / "CMakeLists.txt").read_text()
    block = re.search(r"set\(VEX_GAME_LAYERS(.*?)\)", text, re.S).group(1)
    found = []
    for line in block.splitlines():
        line = line.split("#", 1)[0].strip()
        if ":" in line:
            folder, lib = line.split(":", 1)
            found.append((folder, lib))
    return found


def folder_of(path, folders):
    """The game folder a path (relative to src/) is in: the longest match."""
    best = None
    for f in folders:
        if path.startswith(f + "/") and "/" not in path[len(f) + 1:]:
            if best is None or len(f) > len(best):
                best = f
    return best


def edges(folders):
    found = {}  # (from, to) -> [file, ...]
    for f in folders:
        for src in sorted((ROOT / "src" / f).glob("*")):
            if src.suffix not in (".h", ".cpp"):
                continue
            rel = src.relative_to(ROOT / "src").as_posix()
            for inc in INCLUDE.findall(src.read_text()):
                to = folder_of(inc, folders)
                if to and to != f:
                    found.setdefault((f, to), []).append(f"{rel} -> {inc}")
    return found


def table(order, found):
    lines = ["| folder (library) | includes |", "|---|---|"]
    for folder, lib in order:
        targets = sorted({to for (a, to) in found if a == folder},
                         key=lambda t: [f for f, _ in order].index(t))
        used = ", ".join(f"`{t}`" for t in targets) or "-"
        lines.append(f"| `{folder}` (`{lib}`) | {used} |")
    return "\n".join(lines) + "\n"


def main():
    order = layers()
    folders = [f for f, _ in order]
    found = edges(folders)
    rank = {f: i for i, f in enumerate(folders)}
    against = sorted(line for (a, b), files in found.items() if rank[b] > rank[a] for line in files)
    text = table(order, found)
    mode = sys.argv[1] if len(sys.argv) > 1 else ""
    rc = 0
    if against:
        print("include-graph: includes against the layer order (src/CMakeLists.txt):")
        for line in against:
            print("  " + line)
        rc = 1
    doc = DOC.read_text()
    if BEGIN not in doc or END not in doc:
        print(f"include-graph: {DOC.relative_to(ROOT)} has no table markers")
        return 1
    head, rest = doc.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    current = rest.split(END, 1)[0].strip("\n") + "\n"
    if mode == "--write":
        DOC.write_text(head + BEGIN + "\n" + text + END + tail)
        print(f"include-graph: wrote the table into {DOC.relative_to(ROOT)}")
    elif mode == "--check":
        if current != text:
            print(f"include-graph: the table in {DOC.relative_to(ROOT)} differs from the includes; "
                  "run scripts/include-graph.py --write. The code has:")
            print(text)
            rc = 1
        elif rc == 0:
            print("include-graph: the table is current and every include follows the layer order")
    else:
        print(text, end="")
        for (a, b), files in sorted(found.items()):
            print(f"{a} -> {b}:")
            for line in files:
                print("  " + line)
    return rc


if __name__ == "__main__":
    sys.exit(main())
