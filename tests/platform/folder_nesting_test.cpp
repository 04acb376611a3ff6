/*
 * Checks NestByFolder, which groups paths into a tree of FolderNode below the folder they all
 * share, and OutlineNodes, which puts that shared folder on top as a node. SharedFolder and
 * SharedFolderName spell the shared folder. DrawNodes draws each tree as text, so one expected
 * string covers names, folder flags, nesting and each node's first index.
 */
#include "platform/folder_nesting.h"

#include <gtest/gtest.h>

using namespace quillory;

// Paths nested by folder, drawn one node a line: indented by depth, a folder with `folderMark`
// after its name, then the input's index of the first path at or below the node.
namespace {

// Recurses depth-first and adds two spaces of indent per level; every node, the first included,
// starts with a newline.
void DrawNodes(const std::vector<FolderNode>& nodes, const QString& folderMark, const QString& indent, QString& out) {
    for (const FolderNode& node : nodes) {
        out += u'\n' + indent + node.name + (node.folder ? folderMark : QString()) + u' ' + QString::number(node.first);
        DrawNodes(node.children, folderMark, indent + QStringLiteral("  "), out);
    }
}

// The first line is the shared folder as SharedFolderName spells it from sharedNames; the
// separator doubles as the folder mark, so "a/" is a folder named a.
std::string Nested(const QStringList& paths, QChar separator) {
    const FolderNesting nesting = NestByFolder(paths, separator);
    QString out = SharedFolderName(nesting.sharedNames, separator);
    DrawNodes(nesting.top, separator, QString(), out);
    return out.toStdString();
}

std::string Outline(const QStringList& paths, QChar separator = u'/') {
    QString out;
    DrawNodes(OutlineNodes(paths, separator), QString(), QString(), out);
    // mid(1) drops the newline that DrawNodes puts before the first node, since no shared-folder
    // line comes before it here.
    return out.mid(1).toStdString();
}

struct Case {
    const char* what;
    QStringList paths;
    QChar separator;
    const char* nested;
};

TEST(FolderNesting, EachFolderOnceInTheOrderTheListFirstNamesIt) {
    const std::vector<Case> cases = {
        {"a folder the breadth-first order returns to",
         {"/p/a/x", "/p/c/z", "/p/a/b/y"},
         u'/',
         "/p\n"
         "a/ 0\n"
         "  x 0\n"
         "  b/ 2\n"
         "    y 2\n"
         "c/ 1\n"
         "  z 1"},
        {"a folder first reached through a deeper path",
         {"/p/a/b/y", "/p/a/x"},
         u'/',
         "/p/a\n"
         "b/ 0\n"
         "  y 0\n"
         "x 1"},
        {"nothing shared below the root",
         {"/etc/hosts", "/srv/x"},
         u'/',
         "/\n"
         "etc/ 0\n"
         "  hosts 0\n"
         "srv/ 1\n"
         "  x 1"},
        {"Windows separators and a drive",
         {"C:\\a.txt", "C:\\b\\c.txt", "C:\\b\\d/e.txt"},
         u'\\',
         "C:\\\n"
         "a.txt 0\n"
         "b\\ 1\n"
         "  c.txt 1\n"
         "  d/e.txt 2"},
        {"a single file", {"/tmp/a.txt"}, u'/', "/tmp\na.txt 0"},
        {"names without folders", {"x", "y"}, u'/', ".\nx 0\ny 1"},
        {"a path named twice is two files",
         {"/d/a", "/d/b", "/d/a"},
         u'/',
         "/d\n"
         "a 0\n"
         "b 1\n"
         "a 2"},
        {"a folder and a file of one name",
         {"/d/x", "/d/x/y"},
         u'/',
         "/d\n"
         "x 0\n"
         "x/ 1\n"
         "  y 1"},
        {"a path from the root beside a bare name: the root is an empty name",
         {"/a", "b"},
         u'/',
         ".\n"
         "/ 0\n"
         "  a 0\n"
         "b 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Nested(c.paths, c.separator), c.nested);
    }
}

TEST(FolderNesting, NoPathsShareNoFolder) {
    // With no paths there are no nodes and no shared names, and SharedFolder gives an empty
    // string, not ".".
    const FolderNesting nesting = NestByFolder({}, u'/');
    EXPECT_TRUE(nesting.top.empty());
    EXPECT_TRUE(nesting.sharedNames.isEmpty());
    EXPECT_EQ(SharedFolder({}, u'/'), QString());
}

TEST(FolderNesting, SharedFolderAsATreeNamesIt) {
    // SharedFolder and the name built from NestByFolder's sharedNames must agree: "/" when only
    // the root is shared, "." when nothing is, and a relative folder keeps its trailing separator,
    // as in "docs/".
    const std::vector<std::tuple<QStringList, QChar, QString>> cases = {
        {{"/home/ann/code/a.c", "/home/ann/code/lib/b.c"}, u'/', "/home/ann/code"},
        {{"/etc/hosts", "/srv/x"}, u'/', "/"},
        {{"C:\\a.txt", "C:\\b\\c.txt"}, u'\\', "C:\\"},
        {{"docs/a", "docs/b"}, u'/', "docs/"},
        {{"x"}, u'/', "."},
        {{"/a/x", "b/y"}, u'/', "."},
    };
    for (const auto& [paths, separator, shared] : cases) {
        SCOPED_TRACE(paths.join(u' ').toStdString());
        EXPECT_EQ(SharedFolder(paths, separator), shared);
        EXPECT_EQ(SharedFolderName(NestByFolder(paths, separator).sharedNames, separator), shared);
    }
}

TEST(FolderNesting, AnOutlinePutsTheSharedFolderOnTopNamedByItsPath) {
    // In an outline the shared folder heads the tree under its full path without a trailing
    // separator ("docs", "C:", "//server/share"). With nothing shared, the paths stay at the top
    // level, and a bare name sits beside "/".
    const std::vector<Case> cases = {
        {"a shared folder",
         {"/home/ann/a.c", "/home/ann/src/b.c"},
         u'/',
         "/home/ann 0\n"
         "  a.c 0\n"
         "  src 1\n"
         "    b.c 1"},
        {"the root shared", {"/etc/hosts", "/srv/x"}, u'/', "/ 0\n  etc 0\n    hosts 0\n  srv 1\n    x 1"},
        {"a folder the list returns to",
         {"/p/a/x", "/p/c/z", "/p/a/b/y"},
         u'/',
         "/p 0\n"
         "  a 0\n"
         "    x 0\n"
         "    b 2\n"
         "      y 2\n"
         "  c 1\n"
         "    z 1"},
        {"a relative folder", {"docs/a", "docs/b"}, u'/', "docs 0\n  a 0\n  b 1"},
        {"a drive", {"C:/x/a", "C:/y/b"}, u'/', "C: 0\n  x 0\n    a 0\n  y 1\n    b 1"},
        {"a network share", {"//server/share/a", "//server/share/b"}, u'/', "//server/share 0\n  a 0\n  b 1"},
        {"no folder shared", {"a.txt", "b.txt"}, u'/', "a.txt 0\nb.txt 1"},
        {"the root beside a bare name", {"/x", "y"}, u'/', "/ 0\n  x 0\ny 1"},
        {"a name given twice", {"/d/a", "/d/a"}, u'/', "/d 0\n  a 0\n  a 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Outline(c.paths, c.separator), c.nested);
    }
    EXPECT_TRUE(OutlineNodes({}, u'/').empty());
}

} // namespace
