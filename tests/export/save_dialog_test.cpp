// The save dialog every export shows: the folder it opens in, the folder it remembers, and the
// extension a name typed without one gets before the overwrite question.

#include "core/entry_list.h"
#include "core/workspace.h"
#include "export/excel_export.h"
#include "export/html_export.h"
#include "export/markdown_export.h"
#include "export/pdf_export.h"
#include "export/rtf_export.h"
#include "export/text_export.h"
#include "export/word_export.h"
#include "fakes.h"
#include "formats/office_stand_in.h"
#include "formats/rtf_document.h"
#include "memory_file_system.h"
#include "scripted_ui.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>

using namespace quillory;

namespace {

// A window-less workspace over a file system in memory, listing one file.
struct Exports {
    explicit Exports(PathStyle style = PathStyle::Posix)
        : fs(style == PathStyle::Windows ? u'\\' : u'/'),
          ws(Platform{ui, settings, fs, shell, office, richText}, files, folders, combined) {
        ws.pathStyle = style;
        const QString listed =
            style == PathStyle::Windows ? QStringLiteral("C:\\Data\\a.txt") : QStringLiteral("/data/a.txt");
        fs.addFile(listed, FileSystem::Archive, "abc");
        combined.append(listed);
    }
    // An existing file, as the overwrite question finds it.
    void put(const QString& path, const QByteArray& contents) {
        fs.addFile(path, FileSystem::Archive, contents);
        fs.setLastModified(path, QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
    }
    std::optional<QByteArray> bytes(const QString& path) {
        if (!fs.isExistingFile(path))
            return std::nullopt;
        QByteArray all;
        const auto stream = fs.openRead(path);
        while (!stream->atEnd())
            all += stream->read(1 << 20);
        return all;
    }
    QString remembered() const {
        const auto it = settings.values.find(Keys::LastExportFolder);
        return it == settings.values.end() ? QStringLiteral("<none>") : it->second;
    }

    ScriptedUi ui;
    FakeSettings settings;
    MemoryFileSystem fs;
    FakeShell shell;
    OfficeStandIn office;
    RtfDocument richText;
    EntryList files, folders, combined;
    Workspace ws;
};

QString OverwriteQuestion(const QString& path) {
    return QStringLiteral("Are you sure you wish to overwrite ") + path + QStringLiteral(" ?");
}

TEST(SaveDialog, OpensInTheFolderOfTheLastExportWhileThatFolderExists) {
    struct Case {
        const char* name;
        QString remembered; // empty: nothing kept
        QString folder;     // made a folder before the export
        QString file;       // made a file before the export
        QString start;      // the folder handed to the dialog; empty lets it choose
    };
    const std::vector<Case> cases = {
        {"none remembered", {}, {}, {}, {}},
        {"remembered", "/out/listings", "/out/listings", {}, "/out/listings"},
        {"remembered, since removed", "/out/listings", "/out", {}, {}},
        {"remembered, now a file", "/out/listings", {}, "/out/listings", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exports fx;
        if (!c.remembered.isEmpty())
            fx.settings.values[Keys::LastExportFolder] = c.remembered;
        if (!c.folder.isEmpty())
            fx.fs.addFolder(c.folder);
        if (!c.file.isEmpty())
            fx.put(c.file, "x");
        fx.ui.saveAnswers.push_back(QString()); // cancelled
        ExportText(fx.ws);

        ASSERT_EQ(fx.ui.dialogs.size(), 1u);
        EXPECT_EQ(fx.ui.dialogs[0].kind, QStringLiteral("save"));
        EXPECT_EQ(fx.ui.dialogs[0].saveStart, c.start);
        // A cancelled dialog chose nothing: what was kept stays.
        EXPECT_FALSE(fx.settings.writes.contains(Keys::LastExportFolder));
    }
}

TEST(SaveDialog, TheChosenFilesFolderIsWhereTheNextExportsDialogOpens) {
    struct Case {
        const char* name;
        PathStyle style;
        QString typed;
        bool exists; // the target is there, and the overwrite question is answered No
        QString remembered;
        QStringList boxes;
    };
    const std::vector<Case> cases = {
        {"written", PathStyle::Posix, "/out/sub/listing.txt", false, "/out/sub", {"Done."}},
        {"kept",
         PathStyle::Posix,
         "/out/old/listing.txt",
         true,
         "/out/old",
         {OverwriteQuestion(QStringLiteral("/out/old/listing.txt"))}},
        {"the root", PathStyle::Posix, "/listing.txt", false, "/", {"Done."}},
        {"a drive's root", PathStyle::Windows, "C:\\listing.txt", false, "C:\\", {"Done."}},
        {"a drive's folder", PathStyle::Windows, "C:\\Out\\listing.txt", false, "C:\\Out", {"Done."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exports fx(c.style);
        if (c.exists) {
            fx.put(c.typed, "old");
            fx.ui.answers.push_back(Ui::Answer::No);
        }
        fx.ui.saveAnswers.push_back(c.typed);
        ExportText(fx.ws);
        EXPECT_EQ(fx.ui.boxTexts(), c.boxes);
        EXPECT_EQ(fx.remembered(), c.remembered);

        // Another format's dialog opens there too.
        fx.ui.saveAnswers.push_back(QString());
        ExportMarkdown(fx.ws);
        ASSERT_EQ(fx.ui.dialogs.size(), 2u);
        EXPECT_EQ(fx.ui.dialogs[1].saveStart, c.remembered);
    }
}

// The names a person types, as the dialog hands them back: the file written and nothing else.
TEST(SaveDialog, ANameWithoutAnExtensionGetsTheFormatsOwnAndAnExtensionOfItsOwnIsKept) {
    struct Case {
        QString typed;
        QString written;
    };
    const std::vector<Case> cases = {
        {"/out/listing", "/out/listing.txt"},
        {"/out/notes.text", "/out/notes.text"},
        {"/out/v1.2/listing", "/out/v1.2/listing.txt"}, // a dot in a folder's name is no extension
        {"/out/listing.txt", "/out/listing.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.typed));
        Exports fx;
        fx.ui.saveAnswers.push_back(c.typed);
        ExportText(fx.ws);
        EXPECT_EQ(fx.ui.boxTexts(), QStringList({"Done."}));
        EXPECT_EQ(fx.bytes(c.written), QByteArray("/data/a.txt\r\n-----------\r\nabc\r\n\r\n"));
        if (c.written != c.typed) {
            EXPECT_EQ(fx.bytes(c.typed), std::nullopt);
        }
    }
}

// The overwrite question names the file the format would write, so an existing listing.docx is
// asked about when "listing" is typed.
TEST(SaveDialog, EveryFormatsExtensionIsAddedBeforeTheOverwriteQuestion) {
    struct Case {
        const char* extension;
        std::function<ExportFormat(Workspace&)> format;
    };
    const std::vector<Case> cases = {
        {"txt", [](Workspace& ws) { return TextExportFormat(ws); }},
        {"rtf", [](Workspace& ws) { return RtfExportFormat(ws); }},
        {"docx", [](Workspace& ws) { return WordExportFormat(ws); }},
        {"xlsx", [](Workspace& ws) { return ExcelExportFormat(ws); }},
        {"pdf",
         [](Workspace& ws) {
             return PdfExportFormat(ws, [](const QString&) { return std::unique_ptr<ListingPages>(); }, {});
         }},
        {"md", [](Workspace& ws) { return MarkdownExportFormat(ws); }},
        {"html", [](Workspace& ws) { return HtmlExportFormat(ws); }},
    };
    for (const Case& c : cases) {
        const QString extension = QString::fromLatin1(c.extension);
        SCOPED_TRACE(c.extension);
        Exports fx;
        const QString existing = QStringLiteral("/out/listing.") + extension;
        fx.put(existing, "old");
        fx.ui.saveAnswers.push_back(QStringLiteral("/out/listing"));
        fx.ui.answers.push_back(Ui::Answer::No);
        RunExport(fx.ws, c.format(fx.ws));

        ASSERT_EQ(fx.ui.dialogs.size(), 1u);
        EXPECT_EQ(fx.ui.dialogs[0].saveExtension, extension);
        EXPECT_EQ(fx.ui.boxTexts(), QStringList({OverwriteQuestion(existing)}));
        EXPECT_EQ(fx.bytes(existing), QByteArray("old"));
        EXPECT_EQ(fx.bytes(QStringLiteral("/out/listing")), std::nullopt);
    }
}

// A settings store that cannot be written costs the remembered folder, not the export.
TEST(SaveDialog, AFolderThatCannotBeRememberedIsReportedAndTheExportGoesOn) {
    Exports fx;
    fx.settings.failWrites = true;
    fx.ui.saveAnswers.push_back(QStringLiteral("/out/listing"));
    ExportText(fx.ws);

    const QStringList boxes = fx.ui.boxTexts();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("The settings could not be saved\r\n"))) << qPrintable(boxes[0]);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral(".Form1.PushButton7_Click at line 103\r\r"))) << qPrintable(boxes[0]);
    EXPECT_EQ(boxes[1], QStringLiteral("Done."));
    EXPECT_EQ(fx.bytes(QStringLiteral("/out/listing.txt")), QByteArray("/data/a.txt\r\n-----------\r\nabc\r\n\r\n"));
}

} // namespace
