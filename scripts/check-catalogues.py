#!/usr/bin/env python3
"""Checks that every text a person reads has its English form.

The texts are the string literals passed to UiText(), Translated(), Readable() and FormText() in
the sources of each part of the suite; each part's English forms live in its translation file
po/<part>/en.po. A text without an English form is named with its place (file:line) and the
check fails.

usage: check-catalogues.py [--pot DIR]
  --pot DIR  also writes each part's template DIR/<part>.pot, for msgmerge."""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import po_files  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Each part: its translation file and the folders whose sources it serves.
PARTS = {
    "platform": ["platform/errors"],
    "classlib": ["classlib/qt"],
    "updater": ["updater/core", "updater/qt"],
    "wizard": ["wizard/core", "wizard/qt"],
    "setuplib": ["setuplib/core", "setuplib/qt"],
}

# A form's text names its catalogue first: FormText(EnglishCatalogue(), "...").
KEYWORD = re.compile(r"\b(?:UiText|Translated|Readable|FormText)\s*\((?:\s*[\w:]+\(\)\s*,)?")
LITERAL = re.compile(r'\s*"((?:[^"\\\n]|\\.)*)"')
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "'": "'"}


def unescape(body):
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(0)), body)


def texts_in(path):
    """(line, text) for each marked text of a source file; adjacent literals are one text."""
    source = open(path, encoding="utf-8").read()
    for call in KEYWORD.finditer(source):
        position, pieces = call.end(), []
        while (literal := LITERAL.match(source, position)) is not None:
            pieces.append(unescape(literal.group(1)))
            position = literal.end()
        if pieces:
            yield source.count("\n", 0, call.start()) + 1, "".join(pieces)


def sources(folders):
    for folder in folders:
        for name in sorted(os.listdir(os.path.join(ROOT, folder))):
            if name.endswith((".cpp", ".h")):
                yield os.path.join(folder, name)


def po_string(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
    lines = escaped.split("\n")
    pieces = [line + "\\n" for line in lines[:-1]] + ([lines[-1]] if lines[-1] else [])
    if len(pieces) <= 1:
        return '"' + "".join(pieces) + '"'
    return '""\n' + "\n".join('"' + piece + '"' for piece in pieces)


def write_template(path, found):
    with open(path, "w", encoding="utf-8") as pot:
        pot.write('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n')
        for text, places in found.items():
            pot.write(f"\n#: {' '.join(places)}\nmsgid {po_string(text)}\nmsgstr \"\"\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pot")
    arguments = parser.parse_args()
    missing = 0
    for part, folders in PARTS.items():
        found = {}
        for path in sources(folders):
            for line, text in texts_in(os.path.join(ROOT, path)):
                found.setdefault(text, []).append(f"{path}:{line}")
        if arguments.pot:
            write_template(os.path.join(arguments.pot, f"{part}.pot"), found)
        po = os.path.join(ROOT, "po", part, "en.po")
        english = {e.msgid for e in po_files.read(po) if e.translated} if os.path.exists(po) else set()
        for text, places in found.items():
            if text not in english:
                missing += 1
                first_line = text.split("\n")[0]
                print(f"{places[0]}: no English form in po/{part}/en.po: \"{first_line}\"")
    if missing:
        print(f"{missing} text(s) without an English form")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
