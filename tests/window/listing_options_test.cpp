/*
 * Tests how listing options are read from the settings, shown in the options widgets of the print
 * dialog and of the PDF export dialog, and stored again afterwards. Spelled turns an Options into
 * a map keyed by settings key, so comparisons and failures read as the stored strings. Shown reads
 * a widget's controls back into Options, and Choose changes them. WhenShown polls for the modal
 * dialog because the command under test blocks until that dialog closes. ExportToPdf routes the
 * PDF pages through RecordedPages, which keeps the options passed to begin and forwards every call
 * to a real PdfListingWriter.
 */
#include "listing/pdf_listing_writer.h"
#include "test_files.h"
#include "window/listing_options_widget.h"
#include "window/listing_settings.h"
#include "window_fixture.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QPrintDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

using namespace quillory;

namespace {

using Options = ListingPages::Options;

// The options as the settings spell them, so a failure reads as what a person chose.
std::map<QString, QString> Spelled(const Options& o) {
    // The array is indexed by Options::Paper's underlying value, so its order must match the
    // enum's.
    const char* papers[] = {"by locale", "A4", "Letter"};
    // Booleans are cast to int, so they read as "0" or "1", as the settings store them.
    return {{Keys::PrintPagePerFile, QString::number(static_cast<int>(o.pagePerFile))},
            {Keys::PrintLineNumbers, QString::number(static_cast<int>(o.lineNumbers))},
            {Keys::PrintPagesPerSheet, QString::number(o.pagesPerSheet)},
            {Keys::PrintLandscape, QString::number(static_cast<int>(o.landscape))},
            {Keys::PrintPaper, QString::fromLatin1(papers[static_cast<int>(o.paper)])},
            {Keys::PrintFontSize, QString::number(o.fontSize)},
            {Keys::PrintHighlight, QString::number(static_cast<int>(o.highlight))},
            {Keys::PrintTableOfContents, QString::number(static_cast<int>(o.tableOfContents))},
            {Keys::PrintTabWidth, QString::number(o.tabWidth)}};
}

// Each case stores one key, and only that key may differ from the defaults. For example, pages per
// sheet accepts 2 and 4 but reads "3" as 1, font size keeps 4 to 36 and reads 3 or 37 as 9, tab
// width keeps 1 to 16 and reads 0, 17 or 2.5 as 8, and booleans are true only for "1".
TEST(ListingSettings, StoredValuesAreReadAndMalformedOnesFallBackToTheDefaults) {
    struct Case {
        QString key;
        QString stored;
        QString read; // as Spelled() shows it
    };
    const std::vector<Case> cases = {
        {Keys::PrintPagePerFile, QStringLiteral("1"), QStringLiteral("1")},
        {Keys::PrintLineNumbers, QStringLiteral("1"), QStringLiteral("1")},
        {Keys::PrintPagesPerSheet, QStringLiteral("2"), QStringLiteral("2")},
        {Keys::PrintPagesPerSheet, QStringLiteral("4"), QStringLiteral("4")},
        {Keys::PrintPagesPerSheet, QStringLiteral("3"), QStringLiteral("1")},
        {Keys::PrintPagesPerSheet, QStringLiteral("-4"), QStringLiteral("1")},
        {Keys::PrintPagesPerSheet, QStringLiteral("two"), QStringLiteral("1")},
        {Keys::PrintLandscape, QStringLiteral("1"), QStringLiteral("1")},
        {Keys::PrintLandscape, QStringLiteral("yes"), QStringLiteral("0")},
        {Keys::PrintPaper, QStringLiteral("A4"), QStringLiteral("A4")},
        {Keys::PrintPaper, QStringLiteral("Letter"), QStringLiteral("Letter")},
        {Keys::PrintPaper, QStringLiteral("Legal"), QStringLiteral("by locale")},
        {Keys::PrintPaper, QStringLiteral("a4"), QStringLiteral("by locale")},
        {Keys::PrintFontSize, QStringLiteral("12"), QStringLiteral("12")},
        {Keys::PrintFontSize, QStringLiteral("10.5"), QStringLiteral("10.5")},
        {Keys::PrintFontSize, QStringLiteral("4"), QStringLiteral("4")},
        {Keys::PrintFontSize, QStringLiteral("36"), QStringLiteral("36")},
        {Keys::PrintFontSize, QStringLiteral("3"), QStringLiteral("9")},
        {Keys::PrintFontSize, QStringLiteral("37"), QStringLiteral("9")},
        {Keys::PrintFontSize, QStringLiteral("nine"), QStringLiteral("9")},
        {Keys::PrintFontSize, QString(), QStringLiteral("9")},
        {Keys::PrintFontSize, QStringLiteral("nan"), QStringLiteral("9")},
        {Keys::PrintHighlight, QStringLiteral("1"), QStringLiteral("1")},
        {Keys::PrintHighlight, QStringLiteral("true"), QStringLiteral("0")},
        {Keys::PrintHighlight, QStringLiteral("2"), QStringLiteral("0")},
        {Keys::PrintTableOfContents, QStringLiteral("1"), QStringLiteral("1")},
        {Keys::PrintTableOfContents, QStringLiteral("on"), QStringLiteral("0")},
        {Keys::PrintTableOfContents, QString(), QStringLiteral("0")},
        {Keys::PrintTabWidth, QStringLiteral("4"), QStringLiteral("4")},
        {Keys::PrintTabWidth, QStringLiteral("1"), QStringLiteral("1")},
        {Keys::PrintTabWidth, QStringLiteral("16"), QStringLiteral("16")},
        {Keys::PrintTabWidth, QStringLiteral("0"), QStringLiteral("8")},
        {Keys::PrintTabWidth, QStringLiteral("17"), QStringLiteral("8")},
        {Keys::PrintTabWidth, QStringLiteral("2.5"), QStringLiteral("8")},
        {Keys::PrintTabWidth, QStringLiteral("tab"), QStringLiteral("8")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.key + QStringLiteral("=") + c.stored));
        // Fresh settings for each case, so no value from an earlier case is read.
        FakeSettings settings;
        settings.values[c.key] = c.stored;
        // Every other key must read as Options() defaults, which ties the fallbacks to the
        // defaults of Options.
        std::map<QString, QString> expected = Spelled(Options());
        expected[c.key] = c.read;
        EXPECT_EQ(Spelled(StoredListingOptions(settings)), expected);
    }
}

// A modal dialog as a person meets it: `act` runs once the dialog of type T is up.
struct WhenShown {
    // The dialog's own event loop keeps running this timer, so every 10 ms the lambda checks the
    // active modal widget until one of type T appears.
    template <class T> void then(std::function<void(T*)> act) {
        QObject::connect(&poll, &QTimer::timeout, [this, act] {
            if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
                // Polling stops before act runs, so a tick during act cannot handle the same
                // dialog a second time.
                poll.stop();
                ++shown;
                act(dialog);
            }
        });
        poll.start(10);
    }
    QTimer poll;
    // Lets a test check that the dialog came up exactly once.
    int shown = 0;
};

// ASSERT cannot be used in a function that returns a value, so a missing control is recorded with
// EXPECT and null is returned.
template <class T> T* Control(QWidget* in, const char* name) {
    auto* control = in->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// What the controls of a listing options widget show, spelled as the settings spell it.
std::map<QString, QString> Shown(QWidget* in) {
    Options shown;
    shown.pagePerFile = Control<QCheckBox>(in, "pagePerFile")->isChecked();
    shown.lineNumbers = Control<QCheckBox>(in, "lineNumbers")->isChecked();
    shown.pagesPerSheet = Control<QComboBox>(in, "pagesPerSheet")->currentText().toInt();
    shown.landscape = Control<QCheckBox>(in, "landscape")->isChecked();
    // The combo's labels map by position to Paper values; they differ in case from Spelled's
    // spelling.
    const QStringList papers = {QStringLiteral("By locale"), QStringLiteral("A4"), QStringLiteral("Letter")};
    shown.paper = static_cast<Options::Paper>(papers.indexOf(Control<QComboBox>(in, "paper")->currentText()));
    shown.fontSize = Control<QSpinBox>(in, "fontSize")->value();
    shown.highlight = Control<QCheckBox>(in, "highlight")->isChecked();
    shown.tableOfContents = Control<QCheckBox>(in, "tableOfContents")->isChecked();
    shown.tabWidth = Control<QSpinBox>(in, "tabWidth")->value();
    return Spelled(shown);
}

// What a person changes: every option but the paper away from what the tests store.
void Choose(QWidget* in) {
    // Against what SetUp stores, these move page per file from 1 to 0, line numbers from unset to
    // 1, pages per sheet from 2 to 4, landscape from 1 to 0, font size from 12 to 14, highlight
    // from 1 to 0, table of contents from unset to 1, and tab width from 2 to 4.
    Control<QCheckBox>(in, "pagePerFile")->setChecked(false);
    Control<QCheckBox>(in, "lineNumbers")->setChecked(true);
    Control<QComboBox>(in, "pagesPerSheet")->setCurrentText(QStringLiteral("4"));
    Control<QCheckBox>(in, "landscape")->setChecked(false);
    Control<QSpinBox>(in, "fontSize")->setValue(14);
    Control<QCheckBox>(in, "highlight")->setChecked(false);
    Control<QCheckBox>(in, "tableOfContents")->setChecked(true);
    Control<QSpinBox>(in, "tabWidth")->setValue(4);
}

struct ListingOptionsDialogs : ::testing::Test {
    void SetUp() override {
        // Line numbers and table of contents are left unset, so they read as defaults.
        fx.settings.values = {{Keys::PrintPagePerFile, QStringLiteral("1")},
                              {Keys::PrintPagesPerSheet, QStringLiteral("2")},
                              {Keys::PrintLandscape, QStringLiteral("1")},
                              {Keys::PrintPaper, QStringLiteral("Letter")},
                              {Keys::PrintFontSize, QStringLiteral("12")},
                              {Keys::PrintHighlight, QStringLiteral("1")},
                              {Keys::PrintTabWidth, QStringLiteral("2")},
                              {Keys::LastPdfFile, fx.dir.filePath(QStringLiteral("printed.pdf"))}};
        // The options as read from the settings are the baseline that every widget must show when
        // it opens.
        stored = Spelled(StoredListingOptions(fx.settings));
    }
    // Gives the raw stored string for each option key, or "(none)" when the key was never written,
    // so an unwritten key is visible in a failure.
    std::map<QString, QString> storedNow() {
        std::map<QString, QString> now;
        for (const auto& [key, value] : Spelled(Options()))
            now[key] = fx.settings.values.count(key) ? fx.settings.values[key] : QStringLiteral("(none)");
        return now;
    }
    // The file is appended to both entry lists directly, so the export has one entry to write.
    QString put(const QString& name, const QByteArray& bytes) {
        const QString path = WriteTestFile(fx.dir.filePath(name), bytes);
        fx.form->fileEntries.append(path);
        fx.form->combinedEntries.append(path);
        return path;
    }

    WindowFixture fx;
    WhenShown whenShown;
    std::map<QString, QString> stored;
};

TEST_F(ListingOptionsDialogs, ThePrintDialogsListingTabShowsTheStoredOptionsAndKeepsWhatWasChosen) {
    fx.load(); // the window's own print dialog; the list is empty, so nothing is printed
    std::map<QString, QString> shown;
    bool paperOffered = true;
    // The tab is found among the print dialog's children; its controls are read before Choose
    // changes them, then the dialog is accepted.
    whenShown.then<QPrintDialog>([&](QPrintDialog* dialog) {
        auto* tab = dialog->findChild<ListingOptionsWidget*>();
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->windowTitle(), QStringLiteral("Listing"));
        shown = Shown(tab);
        paperOffered = !Control<QComboBox>(tab, "paper")->isHidden();
        Choose(tab);
        dialog->accept();
    });
    // Returns only after the dialog above has been accepted.
    fx.form->mnuPrint_Click();

    ASSERT_EQ(whenShown.shown, 1);
    EXPECT_EQ(shown, stored);
    // The paper combo is hidden here because the printer's paper applies; the PDF dialog shows it.
    EXPECT_FALSE(paperOffered); // the printer's own paper holds
    // Paper stays Letter because Choose leaves it alone; every other option takes the chosen
    // value.
    std::map<QString, QString> expected = stored;
    expected[Keys::PrintPagePerFile] = QStringLiteral("0");
    expected[Keys::PrintLineNumbers] = QStringLiteral("1");
    expected[Keys::PrintPagesPerSheet] = QStringLiteral("4");
    expected[Keys::PrintLandscape] = QStringLiteral("0");
    expected[Keys::PrintFontSize] = QStringLiteral("14");
    expected[Keys::PrintHighlight] = QStringLiteral("0");
    expected[Keys::PrintTableOfContents] = QStringLiteral("1");
    expected[Keys::PrintTabWidth] = QStringLiteral("4");
    EXPECT_EQ(storedNow(), expected);
}

// Pages that remember the options they began with and write the real PDF file.
class RecordedPages : public ListingPages {
public:
    // Holds a reference to the fixture's optional, so the fixture must outlive these pages.
    RecordedPages(const QString& target, std::optional<Options>& began)
        : m_pdf(std::make_unique<PdfListingWriter>(target)), m_began(began) {}
    // The options are recorded before they are forwarded, so began holds exactly what the writer
    // received.
    void begin(const Options& options) override {
        m_began = options;
        m_pdf->begin(options);
    }
    void entryHeader(const QString& name, const QDateTime& modified) override { m_pdf->entryHeader(name, modified); }
    void contents(const QString& piece) override { m_pdf->contents(piece); }
    void note(const QString& text) override { m_pdf->note(text); }
    void endEntry() override { m_pdf->endEntry(); }
    void finish() override { m_pdf->finish(); }

private:
    std::unique_ptr<ListingPages> m_pdf;
    std::optional<Options>& m_began;
};

struct ExportToPdf : ListingOptionsDialogs {
    void SetUp() override {
        ListingOptionsDialogs::SetUp();
        // The factory is replaced before load; every page set it makes records into began.
        fx.pdfPages = [this](const QString& target) { return std::make_unique<RecordedPages>(target, began); };
        fx.load();
        put(QStringLiteral("a.txt"), "alpha\n");
        // The boxes and settings writes from loading and setup are cleared, so the tests see only
        // what the export command produces.
        fx.ui.boxes.clear();
        fx.settings.writes.clear();
    }
    std::optional<Options> began;
};

TEST_F(ExportToPdf, CancellingItsOptionsEndsTheCommandWithNothingWritten) {
    // Hidden entries are included, so a stray temporary file written and left behind would also be
    // caught.
    const QStringList before = QDir(fx.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    whenShown.then<QDialog>([&](QDialog* dialog) {
        Choose(dialog);
        // Choose runs first, so Cancel must also discard changed options and not just leave them
        // unchanged.
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    fx.form->mnuExportPdf_Click();

    EXPECT_EQ(whenShown.shown, 1);
    EXPECT_TRUE(fx.ui.dialogs.empty()); // no save dialog
    EXPECT_TRUE(fx.ui.boxes.empty());
    // begin was never called, so no pages were started.
    EXPECT_FALSE(began.has_value());
    EXPECT_TRUE(fx.settings.writes.isEmpty());
    EXPECT_EQ(QDir(fx.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

TEST_F(ExportToPdf, ItsOptionsComeFirstAndReachThePages) {
    const QString target = fx.dir.filePath(QStringLiteral("listing.pdf"));
    fx.ui.saveAnswers.push_back(target);
    std::map<QString, QString> shown;
    whenShown.then<QDialog>([&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("PDF Options"));
        // No save dialog has been shown yet at this point, which proves the options dialog comes
        // first.
        EXPECT_TRUE(fx.ui.dialogs.empty()); // the file is asked for afterwards
        shown = Shown(dialog);
        EXPECT_FALSE(Control<QComboBox>(dialog, "paper")->isHidden());
        Choose(dialog);
        Control<QComboBox>(dialog, "paper")->setCurrentText(QStringLiteral("A4"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    fx.form->mnuExportPdf_Click();

    ASSERT_EQ(whenShown.shown, 1);
    EXPECT_EQ(shown, stored);
    ASSERT_EQ(fx.ui.dialogs.size(), 1u);
    // The filter is a pipe-separated pair of description and pattern, ending with a pipe.
    EXPECT_EQ(fx.ui.dialogs[0].filterOrStart, QStringLiteral("PDF Files (*.pdf)|*.pdf|"));
    EXPECT_EQ(fx.ui.boxTexts(), QStringList{QStringLiteral("Done.")});
    // Only the PDF header is checked, which shows the real writer produced the file.
    EXPECT_TRUE(ReadTestFile(target).startsWith("%PDF-"));
    const std::map<QString, QString> chosen = {
        {Keys::PrintPagePerFile, QStringLiteral("0")},   {Keys::PrintLineNumbers, QStringLiteral("1")},
        {Keys::PrintPagesPerSheet, QStringLiteral("4")}, {Keys::PrintLandscape, QStringLiteral("0")},
        {Keys::PrintPaper, QStringLiteral("A4")},        {Keys::PrintFontSize, QStringLiteral("14")},
        {Keys::PrintHighlight, QStringLiteral("0")},     {Keys::PrintTableOfContents, QStringLiteral("1")},
        {Keys::PrintTabWidth, QStringLiteral("4")}};
    ASSERT_TRUE(began.has_value());
    // The pages began with exactly the chosen options, including the A4 paper offered only in this
    // dialog.
    EXPECT_EQ(Spelled(*began), chosen);
    // The same values were stored, so the dialog opens with them next time.
    EXPECT_EQ(storedNow(), chosen); // offered the next time
}

} // namespace
