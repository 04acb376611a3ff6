/*
 * Checks which file the print dialog offers when printing to a file. It points HOME and
 * XDG_CONFIG_HOME at a temporary folder and turns off QStandardPaths' test mode, so the documents
 * folder is resolved there. The PrintToFile fixture's members are made in declaration order (the
 * temporary folder, its path, the two variables, then the test-mode switch) and undone in reverse.
 * offered() loads the form with a print hook that records the printer's file and format and then
 * cancels, so each call stands for a fresh start with the current settings.
 */
#include "test_files.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace quillory;

// The file the print dialog offers for printing to a file, in a home folder of the test's own.
namespace {

// Sets an environment variable for its lifetime, then restores the earlier value, or unsets it if
// there was none. It keeps only the name pointer, so the name must outlive it. Copying is deleted
// so the old value is restored only once.
struct ScopedEnv {
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    // Tells an unset variable apart from one set to an empty value.
    bool m_had;
    QByteArray m_old;
};

// The real folders, under the test's own HOME and XDG_CONFIG_HOME: Qt's test mode never reads
// user-dirs.dirs.
struct RealFolders {
    RealFolders() { QStandardPaths::setTestModeEnabled(false); }
    ~RealFolders() { QStandardPaths::setTestModeEnabled(m_was); }
    RealFolders(const RealFolders&) = delete;
    RealFolders& operator=(const RealFolders&) = delete;

private:
    // Read before the constructor body turns test mode off, so the destructor restores the earlier
    // state.
    bool m_was = QStandardPaths::isTestModeEnabled();
};

struct PrintToFile : ::testing::Test {
    QTemporaryDir homeDir;
    // Initialised after homeDir because it is declared after it; the two variables below depend on
    // it.
    QString home = homeDir.path();
    ScopedEnv homeEnv{"HOME", home.toUtf8()};
    ScopedEnv configEnv{"XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8()};
    RealFolders realFolders;

    QString at(const QString& relative) const { return home + u'/' + relative; }
    // The desktop's documents folder, as xdg-user-dirs names it.
    void nameDocuments(const QString& relative) {
        // Writes the single line XDG_DOCUMENTS_DIR="$HOME/<relative>" under the fake config
        // folder.
        WriteTestFile(at(QStringLiteral(".config/user-dirs.dirs")),
                      "XDG_DOCUMENTS_DIR=\"$HOME/" + relative.toUtf8() + "\"\n");
    }

    // What the print dialog of a new window offers; the dialog is cancelled.
    struct Offer {
        QString file;
        QPrinter::OutputFormat format;
    };
    Offer offered(WindowFixture& fx) {
        // Reset first so that a hook which never runs leaves an empty file name, not the last
        // call's.
        offer = {};
        fx.printDialog = [this](QPrinter& printer, ListingPages::Options&) {
            offer = {printer.outputFileName(), printer.outputFormat()};
            // Returning false cancels the dialog, so nothing is printed or stored.
            return false;
        };
        // load() runs again on each call, so the hook is installed and the settings are re-read as
        // at a new start.
        fx.load();
        fx.form->mnuPrint_Click();
        return offer;
    }
    Offer offer{};
};

TEST_F(PrintToFile, OffersTheLastPdfFileOrListingPdfInAFolderThatExists) {
    struct Case {
        const char* what;
        QString documents;   // named in user-dirs.dirs; empty: no such file
        QStringList folders; // made under the home folder
        QString lastPdfFile; // stored, relative to the home folder; empty: none
        QString offered;     // relative to the home folder
    };
    // The rows show the order of choice. First comes the stored last PDF file when its folder
    // exists, even if the file is gone. Next is listing.pdf in the documents folder named in
    // user-dirs.dirs, or in ~/Documents, if that folder exists. Otherwise it is listing.pdf in the
    // home folder.
    const std::vector<Case> cases = {
        {"the documents folder",
         QStringLiteral("Dokumente"),
         {QStringLiteral("Dokumente")},
         {},
         QStringLiteral("Dokumente/listing.pdf")},
        {"~/Documents with no user-dirs.dirs",
         {},
         {QStringLiteral("Documents")},
         {},
         QStringLiteral("Documents/listing.pdf")},
        {"a documents folder that does not exist", QStringLiteral("Dokumente"), {}, {}, QStringLiteral("listing.pdf")},
        {"the last PDF file",
         QStringLiteral("Dokumente"),
         {QStringLiteral("Dokumente"), QStringLiteral("reports")},
         QStringLiteral("reports/june.pdf"),
         QStringLiteral("reports/june.pdf")},
        {"the last PDF file, not there any more",
         QStringLiteral("Dokumente"),
         {QStringLiteral("reports")},
         QStringLiteral("reports/june.pdf"),
         QStringLiteral("reports/june.pdf")},
        {"the last PDF file's folder gone",
         QStringLiteral("Dokumente"),
         {QStringLiteral("Dokumente")},
         QStringLiteral("gone/june.pdf"),
         QStringLiteral("Dokumente/listing.pdf")},
        {"the last PDF file's folder gone, and no documents folder",
         {},
         {},
         QStringLiteral("gone/june.pdf"),
         QStringLiteral("listing.pdf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from an empty home folder.
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        if (!c.documents.isEmpty())
            nameDocuments(c.documents);
        for (const QString& folder : c.folders)
            QDir().mkpath(at(folder));
        WindowFixture fx;
        if (!c.lastPdfFile.isEmpty())
            fx.settings.values[Keys::LastPdfFile] = at(c.lastPdfFile);

        const Offer got = offered(fx);

        EXPECT_EQ(got.file.toStdString(), at(c.offered).toStdString());
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            EXPECT_EQ(got.format, QPrinter::PdfFormat); // where no printer exists the pages go there
        }
        // A cancelled dialog leaves what was stored.
        EXPECT_EQ(fx.settings.values[Keys::LastPdfFile].toStdString(),
                  (c.lastPdfFile.isEmpty() ? QString() : at(c.lastPdfFile)).toStdString());
    }
}

TEST_F(PrintToFile, TheFileChosenIsOfferedNextTime) {
    // Documents exists, so once reports is removed the offer falls back to Documents/listing.pdf.
    QDir().mkpath(at(QStringLiteral("Documents")));
    QDir().mkpath(at(QStringLiteral("reports")));
    const QString chosen = at(QStringLiteral("reports/june.pdf"));
    WindowFixture fx;
    fx.printDialog = [&](QPrinter& printer, ListingPages::Options&) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(chosen);
        return true;
    };
    fx.load();
    const QString file = WriteTestFile(fx.dir.filePath(QStringLiteral("a.txt")), "alpha\n");
    fx.form->fileEntries.append(file);
    fx.form->combinedEntries.append(file);
    fx.ui.boxes.clear();
    fx.form->mnuPrint_Click();
    EXPECT_EQ(fx.ui.boxTexts(), QStringList{QStringLiteral("Done.")});
    EXPECT_TRUE(ReadTestFile(chosen).startsWith("%PDF-"));
    // Accepting stores the chosen file as LastPdfFile.
    EXPECT_EQ(fx.settings.values[Keys::LastPdfFile], chosen);

    // The next start, with the same settings.
    EXPECT_EQ(offered(fx).file.toStdString(), chosen.toStdString());
    // With reports gone, its stored file no longer counts and the documents folder is offered.
    QDir(at(QStringLiteral("reports"))).removeRecursively();
    EXPECT_EQ(offered(fx).file.toStdString(), at(QStringLiteral("Documents/listing.pdf")).toStdString());
}

} // namespace
