#!/usr/bin/python3
"""Writes a synthetic tree of text files for the export benchmark.

usage: make_export_tree.py DIR [FILES] [SEED]

FILES files (default 10,000) spread over folders of 100 files, ten folders to a parent,
each file 200 bytes to 8 KiB of text lines with CR LF or LF breaks. The same seed gives
the same tree.
"""
import os
import random
import sys


def main():
    root = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
    words = "alpha beta gamma delta quill ledger margin folio index ream sheet page line".split()
    for i in range(count):
        folder = os.path.join(root, "part%02d" % (i // 1000), "set%02d" % (i // 100 % 10))
        if i % 100 == 0:
            os.makedirs(folder, exist_ok=True)
        size = rng.randint(200, 8192)
        lines, length = [], 0
        while length < size:
            line = " ".join(rng.choice(words) for _ in range(rng.randint(3, 12)))
            lines.append(line)
            length += len(line) + 2
        newline = "\r\n" if i % 3 else "\n"
        ext = (".txt", ".md", ".csv", ".log")[i % 4]
        with open(os.path.join(folder, "file%05d%s" % (i, ext)), "w", newline="") as f:
            f.write(newline.join(lines) + newline)


if __name__ == "__main__":
    main()
