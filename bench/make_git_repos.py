#!/usr/bin/env python3
"""Makes N Git repositories below DEST from copies of system folders, each with its own mix of
.gitignore rules, info/exclude, tracked files that the rules ignore, untracked files, nested
.gitignore files and negations: material for scripts/compare-git-view.sh.
    bench/make_git_repos.py DEST [N]"""
import os, random, shutil, subprocess, sys

SOURCES = ["/usr/share/doc", "/usr/include", "/usr/lib/python3/dist-packages", "/usr/share/perl5",
           "/usr/share/X11", "/usr/share/zoneinfo", "/usr/share/cmake-3.25", "/usr/share/locale",
           "/etc", "/usr/share/bash-completion", "/usr/share/mime", "/usr/lib/x86_64-linux-gnu/cmake"]
RULES = ["*.py[co]", "__pycache__/", "*.h", "!keep*.h", "*.txt", "/top-only", "**/test*", "doc*/",
         "*.gz", "!*.1.gz", "[a-m]*.conf", "*~", "build/", "*.so*", "**/en_*/**", "?.py", "*.mo",
         "\\#*", " trailing ", "*.json", "!package.json", "README*", "**/*.pm", "Asia/"]

def git(repo, *args):
    subprocess.run(["git", "-C", repo, *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

def main():
    dest, count = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 30
    os.makedirs(dest, exist_ok=True)
    for n in range(count):
        rnd = random.Random(n)
        source = SOURCES[n % len(SOURCES)]
        repo = os.path.join(dest, "repo%02d" % n)
        shutil.rmtree(repo, ignore_errors=True)
        shutil.copytree(source, repo, symlinks=True, ignore_dangling_symlinks=True,
                        ignore=lambda d, names: [x for x in names if x == ".git"])
        git(repo, "init", "-q")
        files = []
        for root, dirs, names in os.walk(repo):
            dirs[:] = [d for d in dirs if d != ".git"]
            files += [os.path.join(root, x) for x in names if os.path.isfile(x if os.path.isabs(x) else os.path.join(root, x))]
        rnd.shuffle(files)
        # Half the files tracked before the rules exist: some of them are then ignored but tracked.
        for chunk in range(0, len(files) // 2, 500):
            git(repo, "add", "-f", "--", *[os.path.relpath(f, repo) for f in files[chunk:chunk + 500] if not os.path.islink(f)])
        with open(os.path.join(repo, ".gitignore"), "w") as f:
            f.write("\n".join(rnd.sample(RULES, 6)) + "\n# a comment\n")
        with open(os.path.join(repo, ".git", "info", "exclude"), "w") as f:
            f.write(rnd.choice(RULES) + "\n")
        folders = [r for r, d, _ in os.walk(repo) if "/.git" not in r and r != repo]
        for folder in rnd.sample(folders, min(3, len(folders))):
            with open(os.path.join(folder, ".gitignore"), "w") as f:
                f.write("\n".join(rnd.sample(RULES, 2)) + "\n")
        for name in ["~backup.txt", "a b.txt", "#hash", "ünïcode.h", "keep1.h"]:
            with open(os.path.join(repo, name), "w") as f:
                f.write(name)
        print(repo, len(files))

main()
