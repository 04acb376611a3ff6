#!/usr/bin/python3
"""Writes a synthetic folder tree for the rebuild benchmark.

usage: make_tree.py DIR [FILES] [FOLDERS]

FILES files (default 10,000) spread evenly over FOLDERS folders (default 1,000), each folder
holding up to ten subfolders, breadth-first, so the tree is a few levels deep. Names mix
letter case and extensions; about one file in fifty is a dot-file or a "~" lock file, which
the rebuild leaves out, so its listing order and rules are exercised. Files hold one short line.
"""
import os
import sys


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    files = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    folders = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    extensions = ["txt", "TXT", "md", "log", "csv", "c", "h", "Json"]

    # Folder i's parent is folder (i - 1) // 10: a breadth-first tree with ten children a folder.
    paths = [root]
    for i in range(1, folders):
        parent = paths[(i - 1) // 10]
        name = ("Dir%04d" if i % 3 else "dir%04d") % i
        paths.append(os.path.join(parent, name))
    for path in paths:
        os.makedirs(path, exist_ok=True)

    for i in range(files):
        folder = paths[i % folders]
        if i % 50 == 7:
            name = ".hidden%06d" % i
        elif i % 50 == 23:
            name = "~lock%06d.tmp" % i
        else:
            name = "%s%06d.%s" % ("File" if i % 2 else "file", i, extensions[i % len(extensions)])
        with open(os.path.join(folder, name), "w") as f:
            f.write("line %d\n" % i)


if __name__ == "__main__":
    main()
