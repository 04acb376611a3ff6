/*
 * Checks that the program's listing under --git-ignore holds exactly the paths Git itself lists,
 * on repositories the real git makes in bash. Each case gets a fresh workingFolder and has its
 * global Git config cleared. It then runs its setup after the helpers, asks the helpers' list for
 * Git's answer, and runs the program on the case's item and on the work tree other. The paths are
 * read back from the program's text export. When git refuses a case's repository, the program must
 * report it once and still list other in full.
 */
#include "program_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QByteArrayList>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Every step runs in bash, so paths can hold any byte: a name that is not UTF-8 is written as
// $(printf ...) and never passes through a QString.
const char* const Helpers = R"(
set -e
export GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@t GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@t
# A work tree with each kind of file: tracked, ignored, tracked though ignored, untracked.
fill() {
    mkdir -p "$1/src" "$1/build"
    printf 'build/\n*.log\n' > "$1/.gitignore"
    echo a > "$1/a.txt"; echo l > "$1/x.log"; echo s > "$1/src/m.c"; echo o > "$1/build/o.o"
    echo f > "$1/build/forced.txt"
    git -C "$1" add .gitignore a.txt src
    git -C "$1" add -f build/forced.txt
    echo u > "$1/untracked.txt"
}
# What Git lists below $1, as absolute paths ending in NUL; each other work tree it names (a
# submodule, an untracked repository) by what its own Git lists, as the program walks them.
list() {
    local top e
    top=$(cd "$1" && pwd -P)
    git -C "$1" ls-files -co --exclude-standard -z > /dev/null || return 1
    while IFS= read -r -d '' e; do
        e=${e%/}
        if [ -d "$1/$e" ]; then list "$1/$e" || return 1; else printf '%s/%s\0' "$top" "$e"; fi
    done < <(git -C "$1" ls-files -co --exclude-standard -z)
}
git init -q other && fill other
)";

/// The real program and git, side by side, on repositories made with the real git.
struct BatchGit : ProgramFixture {
    void SetUp() override {
        // Git then reads no system-wide configuration, so a setting on the machine running the
        // tests cannot change what either side lists.
        environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
        // The scripts start the program as "$QUILLORY", so the binary's path reaches them through
        // the environment of each run.
        environment.insert(QStringLiteral("QUILLORY"), QStringLiteral(QUILLORY_BINARY));
    }
    void TearDown() override {
        // QTemporaryDir cannot spell a name that is not UTF-8 to remove it.
        QProcess remove;
        // rm takes the names it meets from the file system as bytes, so it also removes the ones
        // no QString can hold.
        remove.start(QStringLiteral("/bin/rm"), {"-rf", dir.path()});
        EXPECT_TRUE(remove.waitForFinished(-1));
    }

    // Runs in the folder where the repositories of one case are made.
    ProgramOutcome bash(const QByteArray& script) const {
        // The helpers come first, so each run defines fill and list, and makes or refills the work
        // tree other in its folder, before the script's own steps. Under set -e any failing step
        // ends the run with a non-zero exit. The scripts hold only ASCII, because other bytes are
        // made by printf inside bash, so reading them as Latin-1 changes no character.
        return runProgram(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QString::fromLatin1(Helpers + script)});
    }
    /// The paths a text export without contents names, in order.
    QByteArrayList exported() const {
        QFile file(workingFolder + QStringLiteral("/out.txt"));
        // With no file the list is empty, and the comparisons that follow fail instead of the test
        // stopping here.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Each entry: its path, a line of dashes, an empty line, each ended by CR LF (a path may
        // hold a lone LF).
        const QByteArray text = file.readAll();
        QByteArrayList lines;
        // Splits only at CR LF, so a lone LF stays inside its path; bytes after the last CR LF
        // form no line.
        for (qsizetype at = 0, end = 0; (end = text.indexOf("\r\n", at)) >= 0; at = end + 2)
            lines << text.mid(at, end - at);
        QByteArrayList paths;
        // Takes the first of each three lines, and i + 2 < size drops a group cut short. For
        // "a\r\n--\r\n\r\n" the lines are "a", "--" and "", so "a" is the one path.
        for (qsizetype i = 0; i + 2 < lines.size(); i += 3)
            paths << lines[i];
        return paths;
    }
    // The item is shell text, so bash expands an expression such as nonUtf8. pwd -P resolves links
    // as the helpers' list does, so the result matches the paths Git's side prints.
    QByteArray absolute(const QByteArray& item) const { return bash("cd " + item + " && pwd -P | tr -d '\\n'").out; }
};

QByteArrayList sorted(QByteArrayList list) {
    // Byte-wise order, so two listings compare as the same paths with the same counts, whatever
    // order each was walked in.
    std::sort(list.begin(), list.end());
    return list;
}

QByteArrayList split0(const QByteArray& bytes) {
    // The final NUL leaves an empty last part, which removeAll drops: "a\0b\0" gives "a" and "b",
    // and empty input gives an empty list.
    QByteArrayList parts = bytes.split('\0');
    parts.removeAll(QByteArray());
    return parts;
}

// One work tree to list: setup makes it, item names it as shell text, and needsRoot marks setups
// that chown it to nobody.
struct Case {
    const char* what = nullptr;
    QByteArray setup = {}; // bash, in the test's folder; makes the work tree ITEM names
    QByteArray item = "repo";
    bool needsRoot = false;
    // Empty: the program lists what git lists. Else git refuses the repository, and the program
    // reports it with this reason and lists the other folder alone.
    QByteArray refusal = {};
};

TEST_F(BatchGit, ListsWhatGitListsOrRefusesTheRepositoryAsGitDoes) {
    // Passed as shell text rather than as a path, in quotes so the name stays one word when bash
    // expands it.
    const QByteArray nonUtf8 = "\"$(printf 'caf\\351repo')\"";
    // Cases with no refusal must list exactly what Git lists. The last six either need root to
    // chown the repository or damage its index, and git must refuse the last four of them.
    const std::vector<Case> cases = {
        {.what = "plain", .setup = "git init -q repo && fill repo"},
        {.what = "SHA-256 objects", .setup = "git init -q --object-format=sha256 repo && fill repo"},
        {.what = "per-worktree config that ignores *.txt",
         .setup = "git init -q repo && fill repo && git -C repo config core.repositoryformatversion 1 && "
                  "git -C repo config extensions.worktreeConfig true && printf '*.txt\\n' > ex && "
                  "git -C repo config --worktree core.excludesFile \"$PWD/ex\""},
        {.what = "index version 4",
         .setup = "git init -q repo && fill repo && git -C repo update-index --index-version 4"},
        {.what = "index version 3 (an intent-to-add entry)",
         .setup = "git init -q repo && fill repo && echo n > repo/new.txt && git -C repo add -N new.txt"},
        {.what = "a path that is not UTF-8",
         .setup = "R=$(printf 'caf\\351repo') && git init -q \"$R\" && fill \"$R\" && "
                  "echo n > \"$R/$(printf 'na\\357ve.txt')\" && git -C \"$R\" add . && "
                  "echo '*.tmp' >> \"$R/.gitignore\" && echo t > \"$R/$(printf '\\351t\\351.tmp')\"",
         .item = nonUtf8},
        {.what = "a repository in a folder the outer one ignores",
         .setup = "git init -q repo && fill repo && echo 'vendor/' >> repo/.gitignore && git init -q repo/vendor && "
                  "echo v > repo/vendor/v.txt"},
        {.what = "names that start with ~",
         .setup = "git init -q repo && fill repo && echo t > 'repo/~tilde.txt' && git -C repo add '~tilde.txt' && "
                  "echo u > 'repo/~untracked.txt' && echo '~*.bak' >> repo/.gitignore && echo b > 'repo/~x.bak'"},
        {.what = "folder names with a newline and an ESC",
         .setup = "git init -q repo && fill repo && N=\"repo/$(printf 'new\\nline')\" && "
                  "E=\"repo/$(printf 'esc\\033x')\" && mkdir -p \"$N\" \"$E\" && echo n > \"$N/n.txt\" && "
                  "echo e > \"$E/e.txt\" && echo l > \"$E/e.log\" && git -C repo add ."},
        {.what = "a submodule and an untracked repository inside",
         .setup = "git init -q repo && fill repo && git init -q repo/lib && echo i > repo/lib/i.txt && "
                  "echo '*.o' > repo/lib/.gitignore && echo o > repo/lib/x.o && git -C repo/lib add i.txt && "
                  "git -C repo/lib commit -qm i && git -C repo add lib 2>/dev/null && git init -q repo/nested && "
                  "echo n > repo/nested/n.txt"},
        {.what = "owned by another user, safe.directory '*'",
         .setup = "git init -q repo && fill repo && chown -R nobody repo && git config --global safe.directory '*'",
         .needsRoot = true},
        {.what = "owned by another user, safe.directory naming it",
         .setup = "git init -q repo && fill repo && chown -R nobody repo && "
                  "git config --global safe.directory \"$(cd repo && pwd -P)\"",
         .needsRoot = true},
        {.what = "owned by another user",
         .setup = "git init -q repo && fill repo && chown -R nobody repo",
         .needsRoot = true,
         .refusal = "detected dubious ownership in repository at '"},
        {.what = "a safe.directory list an empty value clears",
         .setup = "git init -q repo && fill repo && chown -R nobody repo && git config --global safe.directory '*' && "
                  "git config --global --add safe.directory ''",
         .needsRoot = true,
         .refusal = "detected dubious ownership in repository at '"},
        {.what = "a truncated index",
         .setup = "git init -q repo && fill repo && head -c 30 repo/.git/index > i && mv i repo/.git/index",
         .refusal = "index file smaller than expected"},
        {.what = "an index with a bad signature",
         .setup = "git init -q repo && fill repo && printf X | dd of=repo/.git/index bs=1 conv=notrunc status=none",
         .refusal = "index file corrupt (bad signature 0x58495243)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GTEST_SKIP would return from the whole test and leave the later cases unrun, so a case
        // that needs root is skipped by hand and the loop goes on.
        if (c.needsRoot && ::geteuid() != 0) {
            std::cout << "[  SKIPPED ] " << c.what << ": only root can give a repository to another user\n";
            continue;
        }
        // A folder per case, named by the case's index in the vector, so the third case runs in
        // case2. Repositories of one case never meet those of another, and each folder makes its
        // own other.
        workingFolder = dir.filePath(QStringLiteral("case%1").arg(&c - cases.data()));
        ASSERT_TRUE(QDir().mkpath(workingFolder));
        // Setups run git config --global. Removing the file before each case keeps a
        // safe.directory '*' from one case from letting git accept a repository that a later case
        // expects it to refuse.
        QFile::remove(home.filePath(QStringLiteral(".gitconfig")));
        const ProgramOutcome made = bash(c.setup);
        ASSERT_EQ(made.exitCode, 0) << made.err.constData();

        // Git's answer through the helpers' list; for a refusal case it ends with a non-zero exit.
        const ProgramOutcome fromGit = bash("list " + c.item);
        const QByteArrayList other = split0(bash("list other").out);
        // An empty listing of other would let the refusal cases pass with nothing listed at all.
        ASSERT_FALSE(other.isEmpty());
        // exec replaces bash with the program, so the exit code and standard error checked below
        // are the program's own. The item comes first and other second.
        const ProgramOutcome run = bash("exec \"$QUILLORY\" --export text --no-contents --names path --git-ignore "
                                        "--output out.txt -- " +
                                        c.item + " other");
        const QByteArrayList listed = exported();
        for (const QByteArray& path : listed)
            EXPECT_FALSE(path.contains("/.git/") || path.endsWith("/.git")) << path.constData();

        if (c.refusal.isEmpty()) {
            EXPECT_EQ(fromGit.exitCode, 0) << fromGit.err.constData();
            // Git's paths of the item joined with other's, compared sorted, so a path listed twice
            // or left out shows.
            EXPECT_EQ(sorted(listed), sorted(split0(fromGit.out) + other));
            EXPECT_EQ(run.exitCode, 0);
            // Exactly one line on standard error: the summary of what was left out.
            EXPECT_TRUE(run.err.startsWith("quillory: Left out: ") && run.err.count('\n') == 1) << run.err.constData();
        } else {
            EXPECT_NE(fromGit.exitCode, 0); // git refuses it too
            EXPECT_EQ(sorted(listed), sorted(other));
            EXPECT_EQ(run.exitCode, 1);
            // The item is named by the absolute path pwd -P gives, then the case's reason follows.
            // startsWith leaves whatever follows the reason unchecked.
            const QByteArray line = "quillory: " + absolute(c.item) + ": cannot read the Git repository: " + c.refusal;
            EXPECT_TRUE(run.err.startsWith(line)) << run.err.constData();
            // Reported once for the repository, not once per file in it.
            EXPECT_EQ(run.err.count("cannot read the Git repository"), 1);
        }
    }
}

TEST_F(BatchGit, AFolderInNoWorkTreeNeverListsAGitFolderUnderTheOption) {
    // A ".git" no Git takes for a repository: the folder is in no work tree, and is walked as
    // files, all but that ".git".
    const ProgramOutcome made = bash("mkdir -p plain/.git/objects plain/sub && echo c > plain/.git/config && "
                                     "echo a > plain/a.txt && echo g > plain/sub/.git && echo b > plain/sub/b.txt");
    // A .git folder with a config and an objects folder, and a .git that is an ordinary one-line
    // file; neither may be listed.
    ASSERT_EQ(made.exitCode, 0) << made.err.constData();
    const ProgramOutcome run = bash("exec \"$QUILLORY\" --export text --no-contents --names path --git-ignore "
                                    "--output out.txt -- plain");
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    const QByteArray top = absolute("plain");
    // Exactly the two ordinary files, sorted because the walk's order is not checked.
    EXPECT_EQ(sorted(exported()), QByteArrayList({top + "/a.txt", top + "/sub/b.txt"}));
}

} // namespace
