#!/usr/bin/env python3
"""Fails when an include points up a layer, into a sibling a folder must not use, or when a
layer that stays free of Qt reaches a Qt header.

The layers, lowest first: platform/ (its root files, then its service folders), classlib/,
classlib/qt/, the programs (updater/, wizard/, setuplib/), cli/. Each program has two rooms: core/
(its logic, free of Qt, never including its qt/) and qt/ (its forms, start and Qt hosts); its other
folders (tools, the setup library's runner) are checked as the program itself. Tests, benchmarks and
fuzzers may include anything. Within platform/ the modules of one folder must not include each other in
a circle."""

import os
import re
import sys
from collections import defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
QT_HEADER = re.compile(r"^Q[A-Za-z]+(/|$)|^Qt[A-Za-z]*/")

PLATFORM_SERVICES = ["errors", "lz", "registry", "services", "setupapi", "spooler", "version"]
# The service folders a service folder may use besides its own and the platform's root files.
SERVICE_USES = {"spooler": ["services"], "setupapi": [], "version": [], "services": [],
                "registry": [], "lz": [], "errors": []}
PROGRAMS = ["updater", "wizard", "setuplib"]
CORES = [f"{p}/core" for p in PROGRAMS]
PLATFORM_ALL = ["platform"] + [f"platform/{s}" for s in PLATFORM_SERVICES]

ALLOWED = {"platform": ["platform"], "classlib": PLATFORM_ALL + ["classlib"],
           "classlib/qt": PLATFORM_ALL + ["classlib", "classlib/qt"],
           "cli": PLATFORM_ALL + ["classlib", "cli"] + PROGRAMS + CORES}
for service, uses in SERVICE_USES.items():
    ALLOWED[f"platform/{service}"] = ["platform", f"platform/{service}"] + [
        f"platform/{u}" for u in uses]
for program in PROGRAMS:
    rooms = [program, f"{program}/core", f"{program}/qt"]
    ALLOWED[f"{program}/core"] = PLATFORM_ALL + ["classlib", f"{program}/core"]
    ALLOWED[f"{program}/qt"] = PLATFORM_ALL + ["classlib", "classlib/qt"] + rooms
    ALLOWED[program] = PLATFORM_ALL + ["classlib", "classlib/qt"] + rooms
QT_FREE = ["platform", "classlib", "cli"] + [f"platform/{s}" for s in PLATFORM_SERVICES] + CORES
CHECKED = sorted(ALLOWED, key=len, reverse=True)


def folder_of(path):
    directory = os.path.dirname(path)
    for folder in CHECKED:
        if directory == folder or directory.startswith(folder + "/"):
            return folder
    return None


def sources():
    for top in ["platform", "classlib", "cli"] + PROGRAMS:
        for base, _, names in os.walk(os.path.join(ROOT, top)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(base, name), ROOT)


def includes(path):
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as source:
        return INCLUDE.findall(source.read())


def module(path):
    return os.path.splitext(path)[0]


def platform_cycles(graph):
    """Cycles among modules (a header with its source) of one platform folder."""
    found, state = [], {}

    def visit(node, trail):
        state[node] = "open"
        for target in sorted(graph[node]):
            if state.get(target) == "open":
                found.append(trail[trail.index(target):] + [target])
            elif target not in state:
                visit(target, trail + [target])
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node, [node])
    return found


def main():
    problems, qt_files, graph, local = [], set(), defaultdict(set), defaultdict(list)
    files = sorted(sources())
    for path in files:
        folder = folder_of(path)
        for kind, target in includes(path):
            if kind == "<":
                if QT_HEADER.match(target):
                    qt_files.add(path)
                continue
            local[path].append(target)
            target_folder = folder_of(target)
            if target_folder is None:
                continue
            if target_folder not in ALLOWED[folder]:
                problems.append(f"{path}: includes {target} ({folder} must not use {target_folder})")
            if folder.startswith("platform") and target_folder == folder:
                if module(path) != module(target):
                    graph[module(path)].add(module(target))
                graph.setdefault(module(target), set())
    # A header that reaches Qt makes every file that includes it a Qt file.
    changed = True
    while changed:
        changed = False
        for path in files:
            if path not in qt_files and any(t in qt_files for t in local[path]):
                qt_files.add(path)
                changed = True
    for path in sorted(qt_files):
        if folder_of(path) in QT_FREE:
            problems.append(f"{path}: reaches a Qt header, but {folder_of(path)} stays free of Qt")
    for cycle in platform_cycles(graph):
        problems.append("include cycle: " + " -> ".join(cycle))
    for problem in problems:
        print(problem)
    print(f"include check: {len(files)} files, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
