/*
 * Checks the tree drawing that opens a listing: DrawTree nests folders under the deepest folder
 * every path shares, gives each folder the summed size of the files below it, keeps the order in
 * which paths are first named, and ends with a blank line and a count of directories and files;
 * TreeSizeText fills the four-character size field.
 */
#include "export/listing_tree.h"

#include <gtest/gtest.h>

using namespace quillory;

// The tree a listing begins with, line by line as a reader sees it.
namespace {

// Joins the drawn lines with LF so a whole drawing compares as one string.
std::string Drawn(const QList<TreeFile>& files, QChar separator = u'/') {
    return DrawTree(files, separator).join(u'\n').toStdString();
}

TEST(ListingTree, SizesReadAsTreeShowsThem) {
    // Below 1024 a size is plain bytes padded to four characters; above, it is divided by 1024 per
    // step with one decimal while that stays below 10: 10188 / 1024 = 9.949 shows as 9.9K, but
    // 10189 / 1024 = 9.950 rounds to 10.0, so it shows as " 10K".
    const std::vector<std::pair<std::optional<qint64>, const char*>> cases = {
        {0, "   0"},
        {34, "  34"},
        {1023, "1023"},
        {1024, "1.0K"},
        {1500, "1.5K"},
        {10188, "9.9K"},
        {10189, " 10K"},
        {12345, " 12K"},
        {3000000, "2.9M"},
        {qint64(5) << 30, "5.0G"},
        {std::nullopt, "   ?"},
    };
    for (const auto& [size, text] : cases) {
        SCOPED_TRACE(size.value_or(-1));
        EXPECT_EQ(TreeSizeText(size).toStdString(), text);
    }
}

TEST(ListingTree, FoldersNestBelowTheFolderAllFilesShare) {
    // In the order the list names them; a folder's size is what is listed below it.
    const QList<TreeFile> files = {
        {"/home/ann/code/main.c", 1500},    {"/home/ann/code/lib/util.c", 300},        {"/home/ann/code/README", 34},
        {"/home/ann/code/lib/deep/x.h", 2}, {"/home/ann/code/docs/guide.md", 3000000},
    };
    // Sums: lib is 300 + 2 = 302; the top is 1500 + 302 + 34 + 3000000 = 3001836 bytes, which
    // divided by 1048576 is 2.86, drawn as 2.9M. The four directories are code, lib, deep and
    // docs.
    EXPECT_EQ(Drawn(files), "[2.9M]  /home/ann/code\n"
                            "├── [1.5K]  main.c\n"
                            "├── [ 302]  lib\n"
                            "│   ├── [ 300]  util.c\n"
                            "│   └── [   2]  deep\n"
                            "│       └── [   2]  x.h\n"
                            "├── [  34]  README\n"
                            "└── [2.9M]  docs\n"
                            "    └── [2.9M]  guide.md\n"
                            "\n"
                            "4 directories, 5 files");
}

TEST(ListingTree, RootsNamesAndRepeats) {
    struct Case {
        const char* what;
        QList<TreeFile> files;
        QChar separator;
        const char* drawn;
    };
    // Paths are split on the separator given; with a backslash the drive's top keeps its trailing
    // separator, as C:\.
    const std::vector<Case> cases = {
        {"one file: its folder is the top",
         {{"/tmp/a.txt", 5}},
         u'/',
         "[   5]  /tmp\n└── [   5]  a.txt\n\n1 directory, 1 file"},
        {"folders with nothing in common below the root",
         {{"/etc/hosts", 10}, {"/srv/x", 1}},
         u'/',
         "[  11]  /\n├── [  10]  etc\n│   └── [  10]  hosts\n└── [   1]  srv\n    └── [   1]  x\n\n3 directories, 2 "
         "files"},
        {"a drive",
         {{"C:\\a.txt", 1}, {"C:\\b\\c.txt", 2}},
         u'\\',
         "[   3]  C:\\\n├── [   1]  a.txt\n└── [   2]  b\n    └── [   2]  c.txt\n\n2 directories, 2 files"},
        {"a name with a line break and a tab stays one line",
         {{"/d/two\nlines\t.txt", 4}},
         u'/',
         "[   4]  /d\n└── [   4]  two?lines?.txt\n\n1 directory, 1 file"},
        {"a path named twice is drawn and counted once",
         {{"/d/a", 1}, {"/d/a", 1}, {"/d/b", 2}},
         u'/',
         "[   3]  /d\n├── [   1]  a\n└── [   2]  b\n\n1 directory, 2 files"},
        {"a size not known adds nothing to its folder",
         {{"/d/a", std::nullopt}, {"/d/b", 2}},
         u'/',
         "[   2]  /d\n├── [   ?]  a\n└── [   2]  b\n\n1 directory, 2 files"},
        {"a folder named like a file elsewhere",
         {{"/d/x/x", 1}, {"/d/x.d/x", 2}},
         u'/',
         "[   3]  /d\n├── [   1]  x\n│   └── [   1]  x\n└── [   2]  x.d\n    └── [   2]  x\n\n3 directories, 2 files"},
        {"a file and a folder of one name are both drawn",
         {{"/d/x", 1}, {"/d/x/y", 2}},
         u'/',
         "[   3]  /d\n├── [   1]  x\n└── [   2]  x\n    └── [   2]  y\n\n2 directories, 2 files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Drawn(c.files, c.separator), c.drawn);
    }
    // An empty list draws no lines at all, not even the count.
    EXPECT_TRUE(DrawTree({}, u'/').isEmpty());
}

} // namespace
