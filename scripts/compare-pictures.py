#!/usr/bin/env python3
"""Compares two sets of window pictures, pixel by pixel.

    scripts/compare-pictures.py OLD NEW [--only GLOB]

OLD and NEW are two build folders (their form tests write pictures below tests/) or two folders
of scripts/window-tour.sh. Every PNG below OLD is compared with the file of the same place below
NEW.
A pair is "same" when both pictures have the same size and every pixel the same colour; else the
line names the sizes, the number of pixels that differ and the rectangle that holds them. A
picture missing from one side is named too. The exit status is 0 when every pair is the same.

Used to show that a change leaves the Japanese windows as they were: build the old commit in a
second work tree, run both builds' form tests (or the tour) under ja_JP.UTF-8, and compare.
"""
import argparse
import fnmatch
import pathlib
import struct
import sys
import zlib


def read_png(path):
    """(width, height, rows): rows a list of bytes, one RGBA or RGB pixel after another."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4, 0: 1, 4: 2}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError(f"{path}: only 8-bit, non-interlaced grey or true-colour PNGs are read")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[x] = (line[x] + guess) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def difference(old, new):
    """None when the pictures are the same, else a line that says how they differ."""
    ow, oh, oc, orows = read_png(old)
    nw, nh, nc, nrows = read_png(new)
    if (ow, oh) != (nw, nh):
        return f"size {ow}x{oh} -> {nw}x{nh}"
    if oc != nc:
        return f"channels {oc} -> {nc}"
    count, box = 0, None
    for y, (a, b) in enumerate(zip(orows, nrows)):
        if a == b:
            continue
        for x in range(ow):
            if a[x * oc:(x + 1) * oc] != b[x * oc:(x + 1) * oc]:
                count += 1
                box = (min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)) if box \
                    else (x, y, x, y)
    if count == 0:
        return None
    return (f"{count} pixels differ, within ({box[0]},{box[1]})-({box[2]},{box[3]}) "
            f"of {ow}x{oh}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("old", type=pathlib.Path)
    parser.add_argument("new", type=pathlib.Path)
    parser.add_argument("--only", default="*.png", help="compare the pictures whose name matches")
    args = parser.parse_args()
    old_root, new_root = args.old, args.new
    names = {p.relative_to(old_root) for p in old_root.rglob("*.png")}
    names |= {p.relative_to(new_root) for p in new_root.rglob("*.png")}
    names = sorted(n for n in names if fnmatch.fnmatch(n.name, args.only))
    failures = 0
    for name in names:
        old, new = old_root / name, new_root / name
        if not old.exists() or not new.exists():
            print(f"{name}: only in {'the new' if new.exists() else 'the old'} build")
            failures += 1
            continue
        change = difference(old, new)
        print(f"{name}: {change or 'same'}")
        failures += change is not None
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
