#!/usr/bin/env python3
"""Checks the suite's man pages and keeps each translated page in step with its English page.

A translated page lies beside the page it translates, named after it with the language before
the section (cli/qzutil.ja.1 beside cli/qzutil.1). For each such pair:
  - every option (a long name, written \\-\\-name, or a switch such as /NM) and every exit
    status (.IP N) that one page documents, the other documents too;
  - both name the same program and section in .TH, and the translation declares its encoding
    on its first line, as man-db reads it;
  - the preformatted blocks (.nf to .fi: commands and examples) are the same, byte for byte.
Every page, translated or not, renders with no warning of groff: it is rendered as lintian and
a reader's man(1) render it, 80 columns wide, all warnings on.

A difference or a warning is named with its page, and the check fails.

usage: check-man-pages.py [FOLDER...]   (default: the folders of the suite's programs)"""

import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ["cli", "updater", "wizard", "setuplib"]

OPTION = re.compile(r"\\-\\-([a-z0-9]+(?:\\-[a-z0-9]+)*)")
# A switch written with a slash, as kestrup takes them (/NM, /NC).
SWITCH = re.compile(r"(?<![\w.$/])/[A-Z]{2,}(?![\w./])")
EXIT_STATUS = re.compile(r"^\.IP (\d+)\b", re.MULTILINE)
TITLE = re.compile(r"^\.TH (\S+) (\S+)", re.MULTILINE)
PREFORMATTED = re.compile(r"^\.nf\n(.*?)^\.fi$", re.MULTILINE | re.DOTALL)
TRANSLATION = re.compile(r"^(?P<page>.+)\.(?P<language>[a-z]{2}(?:_[A-Z]{2})?)\.1$")
ENCODING = "'\\\" -*- coding: UTF-8 -*-"


def options(text):
    """The options a page documents: those its examples use do not count."""
    prose = PREFORMATTED.sub("", text)
    return {"--" + name.replace("\\-", "-") for name in OPTION.findall(prose)} | set(
        SWITCH.findall(prose))


def exit_statuses(text):
    return set(int(status) for status in EXIT_STATUS.findall(text))


def render_warnings(path):
    """The warnings of groff while the page is rendered, one a line."""
    environment = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80", MANROFFSEQ="")
    if shutil.which("man"):
        command = ["man", "--warnings=w", "-E", "UTF-8", "-l", "-Tutf8", "-Z", path]
    else:
        command = ["groff", "-k", "-man", "-Tutf8", "-ww", "-z", "-rLL=78n", path]
    result = subprocess.run(command, env=environment, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, check=False)
    warnings = result.stderr.decode("utf-8", "replace").splitlines()
    if result.returncode != 0:
        warnings.append(f"{command[0]} ended with status {result.returncode}")
    return warnings


def differences(what, english, translated, english_name, translated_name):
    found = []
    for name, missing in ((translated_name, english - translated),
                          (english_name, translated - english)):
        for item in sorted(missing, key=str):
            found.append(f"{name}: {what} {item} is not documented")
    return found


def compare(english_path, translated_path):
    """The differences between a page and its translation."""
    english_name = os.path.relpath(english_path, ROOT)
    translated_name = os.path.relpath(translated_path, ROOT)
    with open(english_path, encoding="utf-8") as page:
        english = page.read()
    with open(translated_path, encoding="utf-8") as page:
        translated = page.read()

    found = differences("option", options(english), options(translated), english_name,
                        translated_name)
    found += differences("exit status", exit_statuses(english), exit_statuses(translated),
                         english_name, translated_name)
    if TITLE.search(english) is None or TITLE.search(translated) is None or \
            TITLE.search(english).groups() != TITLE.search(translated).groups():
        found.append(f"{translated_name}: .TH does not name the program and section of "
                     f"{english_name}")
    if translated.split("\n", 1)[0] != ENCODING:
        found.append(f"{translated_name}: the first line is not {ENCODING}")
    english_blocks = PREFORMATTED.findall(english)
    translated_blocks = PREFORMATTED.findall(translated)
    for block in english_blocks:
        if block not in translated_blocks:
            first = block.split("\n", 1)[0]
            found.append(f"{translated_name}: the preformatted block beginning "
                         f"\"{first}\" differs or is missing")
    if len(translated_blocks) != len(english_blocks):
        found.append(f"{translated_name}: {len(translated_blocks)} preformatted blocks, "
                     f"{english_name} has {len(english_blocks)}")
    return found


def pages_in(folder):
    return sorted(os.path.join(folder, name) for name in os.listdir(folder)
                  if name.endswith(".1"))


def check(folders):
    """What is wrong with the pages in the folders, one finding a line; none when all is well."""
    found = []
    checked = 0
    for folder in folders:
        pages = pages_in(folder)
        for page in pages:
            checked += 1
            for warning in render_warnings(page):
                found.append(f"{os.path.relpath(page, ROOT)}: {warning}")
            match = TRANSLATION.match(page)
            if match:
                english = match.group("page") + ".1"
                if english not in pages:
                    found.append(f"{os.path.relpath(page, ROOT)}: no page "
                                 f"{os.path.basename(english)} beside it that it translates")
                else:
                    found += compare(english, page)
    if checked == 0:
        found.append("no man page found in " + ", ".join(folders))
    return found


def main():
    found = check(sys.argv[1:] or [os.path.join(ROOT, folder) for folder in FOLDERS])
    for line in found:
        print("check-man-pages: " + line, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
