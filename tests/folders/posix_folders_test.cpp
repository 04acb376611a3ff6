/*
 * Runs PosixFileSystem against a fresh temporary directory in each test. PosixFolders creates
 * files, folders, links and a pipe from raw name bytes, and turns thrown AppErrors into their
 * numbers; its cases check attribute words, listing order and failure codes. PosixRebuild adds a
 * WorkspaceFixture whose workspace reads through that same real file system, so whole rebuilds
 * walk the disk breadth-first. RecordingFileSystem forwards every call to a real file system and
 * reports each finished subfolder listing. One test uses that report to delete a file from a yield
 * callback, after tree's listing but before the file's attributes are read.
 */
#include "platform/app_error.h"
#include "platform/file_names.h"
#include "platform/posix_file_system.h"
#include "workspace_fixture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace quillory;

namespace {

class PosixFolders : public ::testing::Test {
protected:
    void SetUp() override {
        // If the temporary directory could not be made, root would be empty and at() would give
        // paths directly under /, so the test stops here.
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
    }
    // Joins with a single '/', so at("a/b") is root/a/b; a trailing slash in relative is kept,
    // which the rebuild tests use for folder entries.
    QString at(const QString& relative) const { return root + u'/' + relative; }
    // Through the names' own bytes, so that names which are not UTF-8 can be made too.
    void put(const QString& relative, QFile::Permissions permissions = {}) {
        const QByteArray path = EncodeFileName(at(relative));
        // Makes every parent folder in turn. The search starts at index 1 so the leading slash of
        // the absolute path is never taken as a parent, and mkdir's failure for a folder that
        // already exists is ignored.
        for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
            ::mkdir(path.left(slash).constData(), 0755);
        // O_TRUNC lets the same name be put twice; each file ends up holding the single byte x.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << path.constData();
        ASSERT_EQ(::write(fd, "x", 1), 1);
        ::close(fd);
        // An empty permissions set leaves the mode that open gave the file.
        if (permissions)
            QFile::setPermissions(at(relative), permissions);
    }
    void folder(const QString& relative) { ASSERT_TRUE(QDir().mkpath(at(relative))); }
    void link(const QString& target, const QString& relative) { ASSERT_TRUE(QFile::link(target, at(relative))); }
    // Returns the AppError number the call throws, or 0 when it returns normally; any other
    // exception goes on to the test.
    int failureOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const AppError& e) {
            return e.number();
        }
        return 0;
    }

    // Removed with its contents when the fixture is destroyed after each test.
    QTemporaryDir dir;
    QString root;
    // The object under test; the PosixRebuild fixtures also hand it to their workspaces.
    PosixFileSystem fs;
};

// Read permission for owner, group and others with no write bit, used to make read-only files.
constexpr auto ReadOnlyFile = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;

TEST_F(PosixFolders, AttributeWordsFollowTheModeTheNameAndLinks) {
    folder(QStringLiteral("plain"));
    folder(QStringLiteral(".hidden"));
    put(QStringLiteral("file.txt"));
    put(QStringLiteral("locked.txt"), ReadOnlyFile);
    put(QStringLiteral(".dotfile"));
    put(QStringLiteral(".lockeddot"), ReadOnlyFile);
    link(at(QStringLiteral("file.txt")), QStringLiteral("to-file"));
    link(at(QStringLiteral("plain")), QStringLiteral("to-folder"));
    link(at(QStringLiteral("nowhere")), QStringLiteral("dangling"));
    // The expected words combine. Next to file.txt (32), the read-only file adds 1, a dot name
    // adds 2, and both together add 3. A link adds 1024 to what its target gives, and a dangling
    // link gives 1024 alone. A trailing slash on a folder's path leaves its word unchanged.
    const std::vector<std::pair<QString, int>> cases = {
        {QStringLiteral("plain"), 16},      {QStringLiteral("plain/"), 16},     {QStringLiteral(".hidden"), 18},
        {QStringLiteral("file.txt"), 32},   {QStringLiteral("locked.txt"), 33}, {QStringLiteral(".dotfile"), 34},
        {QStringLiteral(".lockeddot"), 35}, {QStringLiteral("to-file"), 1056},  {QStringLiteral("to-folder"), 1040},
        {QStringLiteral("dangling"), 1024},
    };
    for (const auto& [name, word] : cases)
        EXPECT_EQ(fs.attributes(at(name)), word) << qPrintable(name);
    // A path that does not exist throws PathNotFound instead of returning a word.
    EXPECT_EQ(failureOf([&] { fs.attributes(at(QStringLiteral("missing"))); }), AppError::PathNotFound);

    // Only "/" counts as the root folder; isExistingFile holds for a regular file even with a dot
    // name, and not for a folder or a missing path.
    EXPECT_TRUE(fs.isRootFolder(QStringLiteral("/")));
    EXPECT_FALSE(fs.isRootFolder(root));
    EXPECT_TRUE(fs.isExistingFile(at(QStringLiteral(".dotfile"))));
    EXPECT_FALSE(fs.isExistingFile(at(QStringLiteral("plain"))));
    EXPECT_FALSE(fs.isExistingFile(at(QStringLiteral("missing"))));
}

TEST_F(PosixFolders, ListingsComeInUpperCasedNameOrderAndSeparateFilesFromFolders) {
    // Two names differing only in case and an underscore name test the order; a link to a folder
    // tests that such links are listed among the subfolders.
    for (const char* name : {"beta", "Alpha", "alpha", "_under", "Zulu"})
        folder(QString::fromUtf8(name));
    link(at(QStringLiteral("beta")), QStringLiteral("link-to-beta"));
    for (const char* name : {"b.TXT", "a.txt", "a.txt.bak", "README", "_x.txt"})
        put(QString::fromUtf8(name));
    // A named pipe whose name matches *.txt; it appears in neither expected file list.
    ASSERT_EQ(::mkfifo(QFile::encodeName(at(QStringLiteral("pipe.txt"))).constData(), 0600), 0);

    // Upper-casing puts Alpha before beta and Zulu before _under, since '_' follows 'Z'. The tie
    // between Alpha and alpha falls to the plain names, where 'A' comes first.
    EXPECT_EQ(fs.subfolders(root),
              QStringList({QStringLiteral("Alpha"), QStringLiteral("alpha"), QStringLiteral("beta"),
                           QStringLiteral("link-to-beta"), QStringLiteral("Zulu"), QStringLiteral("_under")}));
    // A trailing slash on the folder is accepted, and *.* also takes README, which has no dot;
    // folders and the pipe are left out.
    EXPECT_EQ(fs.listFiles(root + u'/', QStringLiteral("*.*")),
              QStringList({QStringLiteral("a.txt"), QStringLiteral("a.txt.bak"), QStringLiteral("b.TXT"),
                           QStringLiteral("README"), QStringLiteral("_x.txt")}));
    // The match ignores case, so b.TXT is taken. The pattern must reach the end of the name, so
    // a.txt.bak is not.
    EXPECT_EQ(fs.listFiles(root, QStringLiteral("*.txt")),
              QStringList({QStringLiteral("a.txt"), QStringLiteral("b.TXT"), QStringLiteral("_x.txt")}));
    // Unlike subfolders, a missing folder gives an empty file list rather than an error.
    EXPECT_TRUE(fs.listFiles(at(QStringLiteral("missing")), QStringLiteral("*.*")).isEmpty());
}

TEST_F(PosixFolders, SubfolderListingFailuresAreToldApart) {
    put(QStringLiteral("file.txt"));
    EXPECT_EQ(failureOf([&] { fs.subfolders(at(QStringLiteral("missing"))); }), AppError::PathNotFound);
    // A path naming a file is reported the same way as a missing one.
    EXPECT_EQ(failureOf([&] { fs.subfolders(at(QStringLiteral("file.txt"))); }), AppError::PathNotFound);
    // The superuser can list a folder without read permission, so the permission case could not
    // fail there.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not hold back the superuser";
    folder(QStringLiteral("locked"));
    // Write permission alone, with no read or search, so the folder cannot be listed.
    QFile::setPermissions(at(QStringLiteral("locked")), QFile::WriteOwner);
    EXPECT_EQ(failureOf([&] { fs.subfolders(at(QStringLiteral("locked"))); }), AppError::PermissionDenied);
    // Read, write and search are given back so QTemporaryDir can delete this folder and its parent
    // when the test ends.
    QFile::setPermissions(at(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The real file system, telling of every subfolder listing.
class RecordingFileSystem : public FileSystem {
public:
    RecordingFileSystem(FileSystem& real, std::function<void(const QString&)> listed)
        : m_real(real), m_listed(std::move(listed)) {}
    int attributes(const QString& path) override { return m_real.attributes(path); }
    bool isRootFolder(const QString& path) override { return m_real.isRootFolder(path); }
    // The callback runs only after the real listing has returned, so it marks folders whose names
    // are already read; a listing that throws is never reported.
    QStringList subfolders(const QString& folder) override {
        QStringList names = m_real.subfolders(folder);
        m_listed(folder);
        return names;
    }
    std::optional<FolderIdentity> folderIdentity(const QString& path) override { return m_real.folderIdentity(path); }
    QStringList listFiles(const QString& folder, const QString& pattern) override {
        return m_real.listFiles(folder, pattern);
    }
    bool isExistingFile(const QString& path) override { return m_real.isExistingFile(path); }
    bool lastModifiedKnown(const QString& path) override { return m_real.lastModifiedKnown(path); }
    std::unique_ptr<InputStream> openRead(const QString& path) override { return m_real.openRead(path); }
    void writeFile(const QString& path, const QByteArray& data, bool append) override {
        m_real.writeFile(path, data, append);
    }
    void finishWriting(const QString& path) override { m_real.finishWriting(path); }
    void forgetListings() override { m_real.forgetListings(); }

private:
    FileSystem& m_real;
    std::function<void(const QString&)> m_listed;
};

// fx is built after the base's members, so its workspace can take a reference to the base's
// PosixFileSystem; fx's own memory file system is not the one the workspace reads.
class PosixRebuild : public PosixFolders {
protected:
    // Runs one full rebuild on fx's workspace and returns the combined list's texts in their
    // order.
    QStringList rebuild() {
        CorrelateListviewsWrapper(fx.ws);
        return fx.combined.texts();
    }
    WorkspaceFixture fx{PathStyle::Posix, &fs};
};

TEST_F(PosixRebuild, TakesTheTreeInListingOrderWithoutLockFilesOrWritableDotFiles) {
    put(QStringLiteral("tree/b.txt"));
    put(QStringLiteral("tree/A.txt"));
    put(QStringLiteral("tree/~lock.txt"));
    put(QStringLiteral("tree/.writable"));
    put(QStringLiteral("tree/.readonly"), ReadOnlyFile);
    put(QStringLiteral("tree/sub/c.txt"));
    put(QStringLiteral("tree/.git/config"));
    fx.folders.append(at(QStringLiteral("tree/")));
    // The tree's own files come first. .readonly sorts before A.txt because '.' sorts before
    // letters, and ~lock.txt and the writable dot file are left out. The subfolders' files follow,
    // .git before sub, so a dot folder is still walked.
    EXPECT_EQ(rebuild(), QStringList({at(QStringLiteral("tree/.readonly")), at(QStringLiteral("tree/A.txt")),
                                      at(QStringLiteral("tree/b.txt")), at(QStringLiteral("tree/.git/config")),
                                      at(QStringLiteral("tree/sub/c.txt"))}));
    EXPECT_TRUE(fx.ui.boxes.empty());
}

TEST_F(PosixRebuild, LinksBackIntoTheTreeAreWalkedNoMore) {
    // A link to the folder itself, and one from a subfolder to its parent.
    put(QStringLiteral("tree/a.txt"));
    folder(QStringLiteral("tree/sub"));
    // Relative targets: self resolves to tree, and up resolves to tree again, so neither leads to
    // a folder not already walked.
    link(QStringLiteral("."), QStringLiteral("tree/self"));
    link(QStringLiteral(".."), QStringLiteral("tree/sub/up"));
    fx.folders.append(at(QStringLiteral("tree/")));
    EXPECT_EQ(rebuild(), QStringList({at(QStringLiteral("tree/a.txt"))}));
    // Any message box fails the test, and its texts are printed.
    EXPECT_TRUE(fx.ui.boxes.empty()) << qPrintable(fx.ui.boxTexts().join(u'|'));
}

TEST_F(PosixRebuild, AFolderOutsideTheTreeReachedByTwoLinksGivesItsFilesOnceInWalkOrder) {
    put(QStringLiteral("outside/o.txt"));
    put(QStringLiteral("outside/deeper/d.txt"));
    put(QStringLiteral("tree/a.txt"));
    put(QStringLiteral("tree/m/m.txt"));
    // Both links lead to the same outside folder. Its files appear once, under b-link, which
    // listing order reaches first; z-link adds nothing.
    link(at(QStringLiteral("outside")), QStringLiteral("tree/b-link"));
    link(at(QStringLiteral("outside")), QStringLiteral("tree/z-link"));
    fx.folders.append(at(QStringLiteral("tree/")));
    // Breadth-first: the tree's own files, then its first level in listing order (the first link
    // stands for the outside folder), then the second level.
    EXPECT_EQ(rebuild(),
              QStringList({at(QStringLiteral("tree/a.txt")), at(QStringLiteral("tree/b-link/o.txt")),
                           at(QStringLiteral("tree/m/m.txt")), at(QStringLiteral("tree/b-link/deeper/d.txt"))}));
    EXPECT_TRUE(fx.ui.boxes.empty());
}

TEST_F(PosixRebuild, AFileDeletedWhileTheRebuildRunsIsLeftOutWithoutABox) {
    put(QStringLiteral("tree/a.txt"));
    put(QStringLiteral("tree/b.txt"));
    put(QStringLiteral("tree/sub/c.txt"));
    // The walk reads tree/ once, files included; b.txt goes in the first yield after that read,
    // so it is listed but gone when its attributes are read.
    int listingsOfTree = 0;
    // Counts listings of tree itself; QDir::cleanPath drops the entry's trailing slash so both
    // spellings compare equal.
    RecordingFileSystem recording(fs, [&](const QString& folder) {
        if (QDir::cleanPath(folder) == at(QStringLiteral("tree")))
            ++listingsOfTree;
    });
    WorkspaceFixture local{PathStyle::Posix, &recording};
    local.folders.append(at(QStringLiteral("tree/")));
    // Every yield after tree's listing removes b.txt; once it is gone, the later removals do
    // nothing.
    local.ui.onYield = [&](int) {
        if (listingsOfTree > 0)
            QFile::remove(at(QStringLiteral("tree/b.txt")));
    };
    CorrelateListviewsWrapper(local.ws);
    EXPECT_EQ(local.combined.texts(),
              QStringList({at(QStringLiteral("tree/a.txt")), at(QStringLiteral("tree/sub/c.txt"))}));
    // A single listing of tree: b.txt was dropped when its attributes were read, not by listing
    // the folder again.
    EXPECT_EQ(listingsOfTree, 1);
    EXPECT_TRUE(local.ui.boxes.empty()) << qPrintable(local.ui.boxTexts().join(u'|'));
}

TEST_F(PosixRebuild, EveryFolderNameAPersonCanTypeAndDeepPathsAreWalked) {
    // Folder names in several scripts, with an en dash, a curly apostrophe, a question mark, an
    // emoji, and one made from bytes that are not UTF-8; each folder holds an a.txt.
    const QStringList names = {QStringLiteral("Q3 \u2013 report"),
                               QStringLiteral("John\u2019s notes"),
                               QStringLiteral("\u0414\u043e\u043a\u0443\u043c\u0435\u043d\u0442\u044b"),
                               QStringLiteral("\u5199\u771f"),
                               QStringLiteral("caf\u00e9"),
                               QStringLiteral("what?"),
                               QStringLiteral("plain"),
                               QStringLiteral("emoji \U0001F389"),
                               DecodeFileName(QByteArray("latin1 \xe9t\xe9"))};
    for (const QString& name : names)
        put(QStringLiteral("tree/") + name + QStringLiteral("/a.txt"));
    QString deep = QStringLiteral("tree");
    // Thirty levels of /level-NN at nine characters each add 270 characters; zero padding gives
    // every level name the same length.
    for (int level = 0; level < 30; ++level)
        deep += QStringLiteral("/level-%1").arg(level, 2, 10, QChar(u'0'));
    put(deep + QStringLiteral("/deep.txt"));
    // Confirms the deep file's path is longer than 260 characters before the walk.
    ASSERT_GT(at(deep).size(), 260);
    fx.folders.append(at(QStringLiteral("tree/")));
    const QStringList combined = rebuild();
    // One a.txt per name plus deep.txt, so no folder was lost or taken twice.
    EXPECT_EQ(combined.size(), names.size() + 1) << qPrintable(combined.join(u'\n'));
    for (const QString& name : names)
        EXPECT_TRUE(combined.contains(at(QStringLiteral("tree/") + name + QStringLiteral("/a.txt"))))
            << qPrintable(name);
    // The deepest file comes last, as breadth-first order puts each level after the one above it.
    EXPECT_EQ(combined.last(), at(deep + QStringLiteral("/deep.txt")));
    EXPECT_TRUE(fx.ui.boxes.empty());
}

TEST_F(PosixRebuild, AVanishedFolderEntryIsSkippedWithoutAMessage) {
    put(QStringLiteral("kept/k.txt"));
    folder(QStringLiteral("gone"));
    // Both entries are added while gone still exists; gone is removed before the rebuild.
    fx.folders.appendMany({at(QStringLiteral("gone/")), at(QStringLiteral("kept/"))});
    ASSERT_TRUE(QDir(at(QStringLiteral("gone"))).removeRecursively());
    EXPECT_EQ(rebuild(), QStringList({at(QStringLiteral("kept/k.txt"))}));
    // The vanished entry stays in the folder list; the rebuild only skips it.
    EXPECT_EQ(fx.folders.count(), 2);
    EXPECT_TRUE(fx.ui.boxes.empty());
}

} // namespace
