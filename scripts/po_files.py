"""Reading gettext translation files (.po) and templates (.pot): the entries, their flags and
the places in the source that they come from."""

import ast


class Entry:
    def __init__(self):
        self.msgctxt = None
        self.msgid = None
        self.msgstr = None
        self.flags = set()
        self.places = []

    @property
    def translated(self):
        return bool(self.msgstr) and "fuzzy" not in self.flags


def _literal(text, path, number):
    # A .po string uses the escapes of a C string literal; all of them read the same in Python.
    try:
        return ast.literal_eval(text)
    except (SyntaxError, ValueError) as error:
        raise SystemExit(f"{path}:{number}: not a string: {text} ({error})")


def read(path):
    """The entries of a .po or .pot file, the header (msgid "") left out."""
    entries = []
    entry = Entry()
    field = None

    def finish():
        nonlocal entry
        if entry.msgid:
            entries.append(entry)
        entry = Entry()

    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            line = line.strip()
            if not line:
                continue
            if line.startswith("#"):
                if field == "msgstr":
                    finish()
                    field = None
                if line.startswith("#,"):
                    entry.flags.update(flag.strip() for flag in line[2:].split(","))
                elif line.startswith("#:"):
                    entry.places.extend(line[2:].split())
                continue
            keyword, _, rest = line.partition(" ")
            if keyword in ("msgctxt", "msgid", "msgstr"):
                if keyword in ("msgctxt", "msgid") and field == "msgstr":
                    finish()
                field = keyword
                setattr(entry, keyword, _literal(rest, path, number))
            elif line.startswith('"') and field is not None:
                setattr(entry, field, getattr(entry, field) + _literal(line, path, number))
            else:
                raise SystemExit(f"{path}:{number}: cannot read: {line}")
    if field == "msgstr":
        finish()
    return entries
