#!/usr/bin/env python3
"""Fails when a folder of the engine or the application core includes a folder above it.

The layers are read from docs/ARCHITECTURE.md: its graph of targets ("A → B" reads "B links A")
and its table of folders and their targets. A file of a checked folder may include its own
target's folders and those of every target its target links, directly or through others.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
PAGE = ROOT / "docs" / "ARCHITECTURE.md"
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]((?:engine|app)/[A-Za-z0-9_]+)/', re.M)


def read_layers(text):
    section = text.split("## Layers and targets", 1)[1]
    graph = section.split("```", 2)[1]
    links = {}  # target -> the targets it links directly
    for line in graph.splitlines():
        for chain in line.split(";"):
            chain = re.sub(r"\([^)]*\)", "", chain)
            steps = [[t for t in re.findall(r"[A-Za-z_][A-Za-z0-9_\-]*", part)]
                     for part in chain.split("→")]
            for lower, upper in zip(steps, steps[1:]):
                for up in upper:
                    links.setdefault(up, set()).update(lower)
    folders = {}
    for match in re.finditer(r"^\| \[`([^`]+)`\]\([^)]*\) \| `([^`]+)`", section, re.M):
        folders[match.group(1)] = match.group(2)
    return links, folders


def below(target, links):
    seen, todo = set(), [target]
    while todo:
        for lower in links.get(todo.pop(), ()):
            if lower not in seen:
                seen.add(lower)
                todo.append(lower)
    return seen


def main():
    links, folders = read_layers(PAGE.read_text(encoding="utf-8"))
    checked = [f for f in folders if f.startswith("engine/")] + ["app/core"]
    faults = []
    for folder in checked:
        own = folders.get(folder)
        if own is None:
            faults.append(f"{folder}: not in the folder table of {PAGE.name}")
            continue
        allowed = below(own, links) | {own}
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp", ".hpp", ".inl"):
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for match in INCLUDE.finditer(text):
                included = match.group(1)
                target = folders.get(included)
                if target is None:
                    faults.append(f"{path.relative_to(ROOT)}: includes {included}, "
                                  f"a folder the table of {PAGE.name} does not name")
                elif target not in allowed:
                    faults.append(f"{path.relative_to(ROOT)}: includes {included} ({target}), "
                                  f"which {own} does not link")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} includes against the layers of {PAGE.relative_to(ROOT)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
