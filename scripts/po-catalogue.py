#!/usr/bin/env python3
"""Turns a program's English translation file into the table of its TextCatalogue.

usage: po-catalogue.py PO OUTPUT NAMESPACE

OUTPUT defines NAMESPACE::EnglishCatalogue(). Entries without an English form (empty or fuzzy)
are left out: the program then shows the Japanese text, and the catalogue check names it."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import po_files  # noqa: E402


def cxx_literal(text):
    out = []
    for byte in text.encode("utf-8"):
        char = chr(byte)
        if char == "\\":
            out.append("\\\\")
        elif char == '"':
            out.append('\\"')
        elif char == "\n":
            out.append("\\n")
        elif byte < 0x20 or byte == 0x7F or byte >= 0x80:
            out.append(f"\\{byte:03o}")
        else:
            out.append(char)
    return '"' + "".join(out) + '"'


def main():
    po, output, namespace = sys.argv[1:4]
    entries = sorted((entry for entry in po_files.read(po) if entry.translated),
                     key=lambda entry: entry.msgid.encode("utf-8"))
    rows = "".join(f"    {{{cxx_literal(e.msgid)},\n     {cxx_literal(e.msgstr)}}},\n"
                   for e in entries)
    table = (f"const platform::CatalogueEntry kEntries[] = {{\n{rows}}};\n" if entries else
             "const platform::CatalogueEntry* const kEntries = nullptr;\n")
    text = (f"// Made from {os.path.relpath(po)} by scripts/po-catalogue.py; edit that file instead.\n"
            '#include "platform/TextCatalogue.h"\n\n'
            f"namespace {namespace} {{\n\nnamespace {{\n\n{table}\n}}  // namespace\n\n"
            "const platform::TextCatalogue& EnglishCatalogue() {\n"
            f"  static const platform::TextCatalogue catalogue(kEntries, {len(entries)});\n"
            "  return catalogue;\n}\n\n"
            f"}}  // namespace {namespace}\n")
    old = open(output, encoding="utf-8").read() if os.path.exists(output) else None
    if text != old:
        with open(output, "w", encoding="utf-8") as file:
            file.write(text)


if __name__ == "__main__":
    main()
