// Faults that real folders bring: files that vanish or change between the rebuild and the export,
// targets that cannot be written, awkward names, trees that never end, damaged settings and huge
// files. Each case checks the exact box a person sees, that the command went on, and that every
// other entry of the export is intact, byte for byte.

#include "export/file_contents.h"
#include "folders/combined_list.h"
#include "memory_file_system.h"
#include "platform/file_names.h"
#include "platform/qsettings_store.h"
#include "test_files.h"
#include "window_fixture.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUrl>

using namespace quillory;

namespace {

// Trailer that ends every error box raised by the export; the tests compare whole box texts, so it
// is part of each expected string.
const QString Support = QStringLiteral("\r\rPlease email screenshot of this message to support@quillory.example");

QString exportBox(const QString& description, int line) {
    return description + QStringLiteral("\r\nin Quillory2021/08/31.Form1.PushButton7_Click at line ") +
           QString::number(line) + Support;
}

// Creates a file whose name is given as raw bytes, as any program on the system could.
void writeRaw(const QByteArray& path, const QByteArray& bytes) {
    // POSIX open takes the name as raw bytes, so names that are not UTF-8 reach the file system
    // unchanged; O_TRUNC lets a second call replace the contents.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // An ASSERT in a void helper returns only from the helper; the calling test goes on unless it
    // checks for a fatal failure.
    ASSERT_GE(fd, 0) << path.constData();
    // A short write counts as a failure, so the file holds every byte when the helper returns
    // normally.
    ASSERT_EQ(::write(fd, bytes.constData(), bytes.size()), bytes.size());
    ::close(fd);
}

// Expected bytes of one text-export entry: the name, CRLF, one dash per code point of the name,
// CRLF, then the contents and a CRLF only when contents is non-null, then a closing CRLF. Name "a"
// with contents "x" gives "a\r\n-\r\nx\r\n\r\n". A null pointer gives "a\r\n-\r\n\r\n". A pointer
// to an empty array gives "a\r\n-\r\n\r\n\r\n".
QByteArray entryBytes(const QByteArray& name, int codePoints, const QByteArray* contents) {
    // The dash count comes from the caller rather than from name.size(), because the name is in
    // UTF-8 bytes. A character stored in two bytes still gets one dash.
    QByteArray out = name + "\r\n" + QByteArray(codePoints, '-') + "\r\n";
    if (contents)
        out += *contents + "\r\n";
    return out + "\r\n";
}

// Each test gets a loaded window, a data folder for its entries, and an export target out.txt; all
// three sit in the fixture's own directory.
class FaultWindow : public ::testing::Test {
protected:
    // load() must run first: root and out are built from the fixture's directory.
    void SetUp() override {
        fx.load();
        root = fx.dir.path() + QStringLiteral("/data");
        out = fx.dir.path() + QStringLiteral("/out.txt");
        ASSERT_TRUE(QDir().mkpath(root));
    }
    // Qt cannot remove names that are not UTF-8; the standard library works on the bytes.
    void TearDown() override { std::filesystem::remove_all(QFile::encodeName(root).toStdString()); }

    // Creates a file under root from raw bytes and returns its path. The name goes through
    // QFile::encodeName, the same conversion the program uses to reach the disk.
    QString put(const QString& name, const QByteArray& bytes) {
        const QString path = root + u'/' + name;
        writeRaw(QFile::encodeName(path), bytes);
        return path;
    }
    // Appends the paths to the file list and rebuilds the combined list, so the export walks
    // exactly these entries in this order.
    void fill(const QStringList& entries) {
        fx.form->fileEntries.appendMany(entries);
        CorrelateListviewsWrapper(fx.ws());
    }
    // The save answer is queued before the click, because PushButton7 asks the scripted dialog for
    // its target while the click is handled.
    void exportText(const QString& target) {
        fx.ui.saveAnswers.push_back(target);
        fx.form->PushButton7->click();
    }
    // Everything after the export: idle again, and "Done." was the last box.
    void expectFinished() {
        // Each failure path must leave the window idle, with the arrow pointer restored, just as a
        // clean run does.
        EXPECT_FALSE(fx.ws().exporting);
        EXPECT_EQ(fx.ui.pointer(), Ui::Arrow);
        ASSERT_FALSE(fx.ui.boxes.empty());
        EXPECT_EQ(fx.ui.boxes.back().text, QStringLiteral("Done."));
    }
    // Box texts in the order they were shown, minus every "Done." box. The answered overwrite
    // question stays in this list.
    QStringList errorBoxes() const {
        QStringList texts = fx.ui.boxTexts();
        texts.removeAll(QStringLiteral("Done."));
        return texts;
    }

    // Owns the window, its scripted Ui and the temporary directory; root and out below point into
    // that directory.
    WindowFixture fx;
    QString root, out;
};

// Six entries: one good file, two that change after the rebuild, a FIFO, a device, and a file with
// a NUL byte. Only the four unreadable ones raise boxes, and the export still finishes.
TEST_F(FaultWindow, EntriesThatCannotBeReadAreReportedAndTheOthersAreIntact) {
    const QString a = put(QStringLiteral("a.txt"), "alpha\n");
    const QString gone = put(QStringLiteral("gone.txt"), "old contents");
    const QString nowFolder = put(QStringLiteral("folder.txt"), "was a file");
    const QString pipe = root + QStringLiteral("/pipe");
    // The FIFO has no writer. The expected result is an access-error box and an empty contents
    // line, not a read that blocks.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    // /dev/zero never reaches an end of file. It is expected to be refused with a box rather than
    // copied.
    const QString device = QStringLiteral("/dev/zero");
    // The length 8 is given explicitly so the bytes after the NUL are kept. They must come out in
    // the export, which shows contents are copied as bytes, not as a C string.
    const QString z = put(QStringLiteral("z.txt"), QByteArray("zulu\0end", 8));
    fill({a, gone, nowFolder, pipe, device, z});

    // Between the rebuild and the export the files change under the list.
    ASSERT_TRUE(QFile::remove(gone));
    // The folder takes the file's name only after the rebuild, so the list still holds this path
    // as a file entry.
    ASSERT_TRUE(QFile::remove(nowFolder));
    ASSERT_TRUE(QDir().mkdir(nowFolder));
    exportText(out);

    expectFinished();
    // The four failing entries each give exactly one box, and every box names the same place in
    // the click handler.
    EXPECT_EQ(errorBoxes(), QStringList({exportBox(QStringLiteral("File not found"), 140),
                                         exportBox(QStringLiteral("File not found"), 140),
                                         exportBox(QStringLiteral("Path/File access error"), 140),
                                         exportBox(QStringLiteral("Path/File access error"), 140)}));
    // none is an empty array. Its address marks an entry that keeps its header and an empty
    // contents line (see entryBytes); a null pointer would drop that line.
    const QByteArray alpha = "alpha\n", zulu = QByteArray("zulu\0end", 8), none;
    QByteArray expected;
    // All six entries are expected in list order. The failing ones keep their header, so each
    // other entry stays byte for byte where it belongs.
    for (const auto& [path, contents] : {std::pair{a, &alpha}, std::pair{gone, &none}, std::pair{nowFolder, &none},
                                         std::pair{pipe, &none}, std::pair{device, &none}, std::pair{z, &zulu}})
        expected += entryBytes(path.toUtf8(), static_cast<int>(path.toUcs4().size()), contents);
    EXPECT_EQ(ReadTestFile(out), expected);
}

// A target that cannot be begun, and a write that fails into a begun file, are each one failure in
// one box: nothing more is written into it, and it is not tried again at every write.
TEST_F(FaultWindow, TargetsThatCannotBeWrittenAreReportedAndTheExportEnds) {
    // One small file is enough: the failure comes from the target, not from the entries.
    const QString a = put(QStringLiteral("a.txt"), "alpha");
    fill({a});
    // target is the save answer; description is the text the error box must start with. exists is
    // set when the target already exists, so an overwrite question comes first. failures is the
    // number of error boxes allowed after that question.
    struct Case {
        QString target;
        QString description;
        bool exists;
        int failures;
    };
    // The save dialog gives names with an extension: the devices are reached through links.
    const auto linkTo = [this](const char* device, const char* name) {
        // The link takes a .txt name in the temporary directory and resolves to the device.
        const QString link = fx.dir.path() + u'/' + QLatin1String(name);
        EXPECT_EQ(::symlink(device, QFile::encodeName(link).constData()), 0);
        return link;
    };
    // As the superuser, mode bits do not stop a write, so a file under /proc serves as the
    // read-only target instead of a 0444 file.
    const bool root = ::geteuid() == 0;
    QString readOnly = fx.dir.path() + QStringLiteral("/read-only.txt");
    if (root) {
        readOnly = linkTo("/proc/version", "version.txt"); // even the superuser cannot write it
    } else {
        writeRaw(QFile::encodeName(readOnly), "keep");
        ::chmod(QFile::encodeName(readOnly).constData(), 0444);
    }
    // Each case expects exactly one failure box, although the one entry takes four separate
    // writes.
    const Case cases[] = {
        // Header, contents, end of contents, end of entry: four writes, one box.
        {fx.dir.path() + QStringLiteral("/no such folder/out.txt"), QStringLiteral("Path not found"), false, 1},
        {linkTo("/dev/full", "full.txt"), QStringLiteral("Disk full"), true, 1},
        // The superuser may open /proc/version; only the write fails.
        {readOnly, root ? QStringLiteral("Path/File access error") : QStringLiteral("Permission denied"), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.target));
        // Boxes are cleared so that each case counts only its own.
        fx.ui.boxes.clear();
        // An existing target raises an overwrite question first. Answering Yes lets the export go
        // on to the write that fails.
        if (c.exists)
            fx.ui.answers.push_back(Ui::Answer::Yes);
        exportText(c.target);
        expectFinished();
        const QStringList boxes = errorBoxes();
        // The overwrite question is still in errorBoxes, so it is subtracted before counting the
        // failures.
        ASSERT_EQ(boxes.size() - (c.exists ? 1 : 0), c.failures);
        // For existing targets index 0 is the question, so checking starts after it.
        for (int i = c.exists ? 1 : 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(boxes[i].startsWith(c.description)) << qPrintable(boxes[i]);
            EXPECT_TRUE(boxes[i].contains(QStringLiteral("\r\nin Quillory2021/08/31.Form1.PushButton7_Click at line ")))
                << qPrintable(boxes[i]);
        }
    }
    // The failed export must not truncate or overwrite the read-only file. This is checked only
    // when not root, because the root case points at /proc.
    if (!root) {
        EXPECT_EQ(ReadTestFile(readOnly), QByteArray("keep"));
    }
}

// Names with spaces, quotes, a leading dash, a newline, a backslash, multibyte UTF-8 and bytes
// that are not UTF-8 must all be listed and exported with their exact bytes.
TEST_F(FaultWindow, AwkwardNamesAreListedAndExportedUnderTheirOwnNames) {
    // Raw names as the file system holds them, bytes that are not UTF-8 included.
    const QList<QByteArray> names = {
        "with space.txt",
        "quote\"s.txt",
        "'single'.txt",
        "-leading.txt",
        "new\nline.txt",
        "back\\slash.txt",
        "\xe6\x97\xa5\xe6\x9c\xac.txt",
        "caf\xe9.txt",
        "\xff\xfe.txt",
        "caf\xc3\xa9.txt",
    };
    const QByteArray folder = QFile::encodeName(root);
    // Each body is "contents of " plus the name, so every exported body can be matched to its own
    // header.
    for (const QByteArray& name : names)
        writeRaw(folder + '/' + name, "contents of " + name);
    // The trailing slash makes this a folder entry whose files go into the combined list.
    fx.form->folderEntries.append(root + u'/');
    CorrelateListviewsWrapper(fx.ws());
    // All ten names are listed. In particular, the two names that differ only in how one character
    // is stored are not merged.
    ASSERT_EQ(fx.form->combinedEntries.count(), names.size());
    // Dropped from a file manager, a name that is not UTF-8 arrives percent-encoded in its URL.
    const QByteArray dropped = folder + "/caf\xe9.txt";
    QMimeData mime;
    // toPercentEncoding("/") keeps the slashes and escapes every other reserved or non-ASCII byte.
    // The URL therefore carries the original byte, not a UTF-8 form of it.
    mime.setUrls({QUrl::fromEncoded("file://" + dropped.toPercentEncoding("/"))});
    // The view must accept the drag enter before the drop is sent, as it would have to in a real
    // drag.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(fx.form->ListView1->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(fx.form->ListView1->viewport(), &drop);
    ASSERT_EQ(fx.form->fileEntries.count(), 1);
    // Encoding the list text back must give the exact dropped bytes, so the name survives the trip
    // through QString.
    EXPECT_EQ(EncodeFileName(fx.form->fileEntries.text(1)), dropped);
    ASSERT_EQ(fx.form->combinedEntries.count(), names.size() + 1);
    exportText(out);
    expectFinished();
    EXPECT_TRUE(errorBoxes().isEmpty()) << qPrintable(errorBoxes().join(u'\n'));

    const QByteArray exported = ReadTestFile(out);
    // The dropped file's header must open the export, ahead of the folder's entries.
    EXPECT_TRUE(exported.startsWith(QByteArray(dropped + "\r\n"))) << exported.left(80).toHex().constData();
    for (const QByteArray& name : names) {
        const QByteArray header = folder + '/' + name + "\r\n";
        // The dropped name appears twice with the same header and body, so checking its first
        // occurrence is enough.
        const qsizetype at = exported.indexOf(header);
        ASSERT_GE(at, 0) << name.toHex().constData();
        // The next CRLF after the header ends the dash line; +2 steps past it to the start of the
        // body.
        const qsizetype body = exported.indexOf("\r\n", at + header.size()) + 2;
        EXPECT_TRUE(exported.mid(body).startsWith(QByteArray("contents of " + name + "\r\n\r\n")))
            << name.toHex().constData();
    }
}

// Covers a link loop, a very deep chain, an empty folder and one very large folder. The rebuild
// must finish without boxes and list each real file exactly once.
TEST_F(FaultWindow, TreesThatCouldNeverEndAreWalkedToAnEnd) {
    // A link back to its own folder, a chain deeper than Windows' 260 characters, an empty folder
    // and a folder of 50,000 files.
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/loop")));
    put(QStringLiteral("loop/a.txt"), "a");
    // back points to "." so loop/back/a.txt is the same file again. A walk that follows the link
    // would never end.
    ASSERT_EQ(::symlink(".", QFile::encodeName(root + QStringLiteral("/loop/back")).constData()), 0);
    QString deep = root + QStringLiteral("/deep");
    // Appends 26-character segments until the path is at least 400 characters long.
    while (deep.size() < 400)
        deep += QStringLiteral("/level-of-a-very-deep-tree");
    ASSERT_TRUE(QDir().mkpath(deep));
    writeRaw(QFile::encodeName(deep + QStringLiteral("/bottom.txt")), "bottom");
    put(QStringLiteral("deep/top.txt"), "top");
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/empty")));
    const QString many = root + QStringLiteral("/many");
    ASSERT_TRUE(QDir().mkpath(many));
    // Names are zero-padded to five digits, so name order equals numeric order and f49999 is the
    // last name.
    for (int i = 0; i < 50000; ++i)
        writeRaw(QFile::encodeName(many + QStringLiteral("/f%1.txt").arg(i, 5, 10, QChar(u'0'))), {});

    for (const QString& folder :
         {QStringLiteral("/loop/"), QStringLiteral("/deep/"), QStringLiteral("/empty/"), QStringLiteral("/many/")})
        fx.form->folderEntries.append(root + folder);
    CorrelateListviewsWrapper(fx.ws());
    const QStringList combined = fx.form->combinedEntries.texts();
    // None of these trees is an error, so no box may appear.
    EXPECT_TRUE(fx.ui.boxes.empty()) << qPrintable(fx.ui.boxTexts().join(u'\n'));
    EXPECT_EQ(combined.count(root + QStringLiteral("/loop/a.txt")), 1);
    EXPECT_FALSE(combined.contains(root + QStringLiteral("/loop/back/a.txt")));
    EXPECT_TRUE(combined.contains(root + QStringLiteral("/deep/top.txt")));
    EXPECT_TRUE(combined.contains(deep + QStringLiteral("/bottom.txt")));
    // 50003 = loop/a.txt + deep/top.txt + the deep bottom.txt + the 50,000 files. The empty folder
    // adds nothing, and the path through the link adds nothing.
    EXPECT_EQ(combined.size(), 50003);
    EXPECT_EQ(std::count_if(combined.begin(), combined.end(), [&](const QString& p) { return p.startsWith(many); }),
              50000);
    // The many folder was appended last, and its walk must run in name order to its final file.
    EXPECT_EQ(combined.last(), many + QStringLiteral("/f49999.txt"));
}

// Uses the memory file system so that a folder whose listing fails, and a folder that disappears,
// can be set up exactly.
TEST_F(FaultWindow, FolderEntriesThatVanishOrCannotBeListedAreSkippedSilently) {
    MemoryFileSystem memory(u'/');
    memory.addFile(QStringLiteral("/kept/a.txt"), FileSystem::Archive, "a");
    memory.addFile(QStringLiteral("/locked/b.txt"), FileSystem::Archive, "b");
    memory.addFile(QStringLiteral("/locked/inner/c.txt"), FileSystem::Archive, "c");
    memory.addFile(QStringLiteral("/gone/d.txt"), FileSystem::Archive, "d");
    // Only listing /locked's subfolders fails, yet the expected list below leaves out
    // /locked/b.txt too. The whole folder entry is skipped, with no box.
    memory.failSubfolders(QStringLiteral("/locked/"), AppError::PermissionDenied, QStringLiteral("Permission denied"));
    WindowFixture window;
    // The file system is set before load(), so the window uses the memory one from the start.
    window.fs = &memory;
    Form1& form = window.load();
    for (const QString& folder : {QStringLiteral("/gone/"), QStringLiteral("/locked/"), QStringLiteral("/kept/")})
        form.folderEntries.append(folder);
    // /gone is removed after its entry is added but before the rebuild, as if it vanished in
    // between.
    memory.remove(QStringLiteral("/gone"));
    CorrelateListviewsWrapper(window.ws());
    EXPECT_TRUE(window.ui.boxes.empty()) << qPrintable(window.ui.boxTexts().join(u'\n'));
    EXPECT_EQ(form.combinedEntries.texts(), QStringList{QStringLiteral("/kept/a.txt")});
    // Skipping affects only the combined list: all three folder entries stay in the folder list.
    EXPECT_EQ(form.folderEntries.count(), 3);
}

TEST(SettingsFaults, ADamagedOrUnwritableStoreStartsWithDefaultsAndKeepsRunning) {
    QTemporaryDir dir;
    const QString damaged = dir.filePath(QStringLiteral("damaged.conf"));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The explicit length covers the whole literal, including the bytes after the NUL that a
        // C-string length would drop.
        f.write(QByteArray("[Quillory]\nOption=\"4\n\x00\xff\xfe[[[\n=\n", 30));
    }
    const QString blocked = dir.filePath(QStringLiteral("blocked.conf"));
    // blocked.conf is a folder with a child in it, so the store can neither read nor write a file
    // at that path.
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/x")));

    for (const QString& ini : {damaged, blocked}) {
        SCOPED_TRACE(qPrintable(ini));
        QSettingsStore store(ini);
        ScriptedUi ui;
        PosixFileSystem fs;
        FakeShell shell;
        OfficeStandIn office;
        RtfDocument richText;
        // The window is built by hand rather than with WindowFixture, so that it uses a
        // QSettingsStore on the given path.
        Form1 form(Form1::Services{store, fs, shell, office, richText, &ui, dir.path(), [] { return 0.5; }, {}, {}});
        form.Form_Load();
        // These three checks are the defaults that a run with no usable settings starts with.
        EXPECT_TRUE(form.Option2->isChecked());
        EXPECT_TRUE(form.Option3->isChecked());
        EXPECT_EQ(form.Text1->text(), QStringLiteral("*"));
        // Any box raised while loading must carry the application-error title.
        for (const auto& box : ui.boxes)
            EXPECT_EQ(box.title, QStringLiteral("Application Error"));
        // For the blocked path, the first box must report the failed save.
        if (ini == blocked) {
            ASSERT_FALSE(ui.boxes.empty());
            EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("The settings could not be saved to ")));
        }
        // The window still answers commands.
        ui.boxes.clear();
        // One box from PushButton12 shows that the window still handles commands after the
        // settings fault.
        form.PushButton12->click();
        ASSERT_EQ(ui.boxes.size(), 1u);
    }
}

// Peak resident memory, in KiB, of a batch export of `item`.
qint64 peakMemoryOfTextExport(const QString& item, const QString& target) {
    QProcess p;
    // Keeps the child's stdout apart, so stderr holds only the child's errors and the report from
    // time.
    p.setProcessChannelMode(QProcess::SeparateChannels);
    // Under the sanitizer build, freed chunks wait in a quarantine that would count as growth.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The value is appended with a colon so that any ASAN_OPTIONS already set are kept.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":quarantine_size_mb=1"));
    p.setProcessEnvironment(env);
    // GNU time's %M is the peak resident set size in KiB, printed to stderr after the child exits.
    // --overwrite lets the second run reuse the same target without a question.
    p.start(QStringLiteral("/usr/bin/time"),
            {QStringLiteral("-f"), QStringLiteral("peak=%M"), QStringLiteral(QUILLORY_BINARY),
             QStringLiteral("--export"), QStringLiteral("text"), QStringLiteral("--overwrite"),
             QStringLiteral("--output"), target, item});
    // -1 waits with no time limit, because exporting a gigabyte can take long.
    EXPECT_TRUE(p.waitForFinished(-1));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    // The stderr text that holds the "peak=" line written by time.
    const QString err = QString::fromUtf8(p.readAllStandardError());
    const auto match = QRegularExpression(QStringLiteral("peak=(\\d+)")).match(err);
    EXPECT_TRUE(match.hasMatch()) << qPrintable(err);
    // Returns 0 when there is no match, since an empty capture converts to 0.
    return match.captured(1).toLongLong();
}

TEST(HugeFiles, AGigabyteExportsWithTheMemoryOfAMegabyte) {
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small.bin"));
    const QString huge = dir.filePath(QStringLiteral("huge.bin"));
    // One file of 1 MiB and one of 1 GiB; they differ only in size.
    for (const auto& [path, size] : {std::pair{small, qint64(1) << 20}, std::pair{huge, qint64(1) << 30}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Resizing a new, empty file makes a sparse file of zero bytes.
        ASSERT_TRUE(f.resize(size)); // sparse: no gigabyte written to build the fixture
    }
    const QString target = dir.filePath(QStringLiteral("out.txt"));
    // The small export's peak is the baseline, so the difference measures only the growth that
    // comes from file size.
    const qint64 smallPeak = peakMemoryOfTextExport(small, target);
    const qint64 hugePeak = peakMemoryOfTextExport(huge, target);
    // The header is the path, CRLF, one dash per code point, and CRLF, which is 2 × length + 4 for
    // a path whose bytes each hold one code point. The trailing 4 in the next line is the
    // contents' CRLF plus the closing CRLF.
    const qint64 header = huge.toUtf8().size() * 2 + 4;
    // The target holds the huge export, because the second run overwrote the small one.
    EXPECT_EQ(QFileInfo(target).size(), header + (qint64(1) << 30) + 4);
    QFile::remove(target);
    // 32 * 1024 KiB is 32 MiB. The gigabyte run may use at most that much more than the megabyte
    // run.
    EXPECT_LT(hugePeak - smallPeak, 32 * 1024) << "small " << smallPeak << " KiB, huge " << hugePeak << " KiB";
}

} // namespace

namespace {

// Files under /proc report a size of 0 whatever they hold; their contents must still be exported.
TEST(SizeZeroFiles, AreReadToTheirEnd) {
    // /proc/version is read in full with readAll to get the expected bytes.
    QFile version(QStringLiteral("/proc/version"));
    ASSERT_TRUE(version.open(QIODevice::ReadOnly));
    const QByteArray expected = version.readAll();
    ASSERT_FALSE(expected.isEmpty());
    // The reported size must really be 0. Otherwise the test would not show that reading ignores
    // the size.
    ASSERT_EQ(QFileInfo(version).size(), 0);
    PosixFileSystem fs;
    // The joined chunks must equal what readAll gave. A reader that stopped at the reported size
    // would return nothing.
    EXPECT_EQ(ReadFileChunks(fs, QStringLiteral("/proc/version")).join(), expected);
}

} // namespace
