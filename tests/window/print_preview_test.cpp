/*
 * Tests Print Preview, which writes the listing as a PDF to a temporary file, opens it in a
 * PrintPreviewDialog and removes it afterwards. The PrintPreview fixture installs hooks before
 * load(): the options dialog accepts, and the print dialog is counted and cancelled. showPreview
 * copies what the dialog holds into Seen and then runs whileShown, so tests check the open dialog
 * from inside that hook. preview() triggers the item and settle() waits for the export to end,
 * then delivers posted events, since the dialog opens from the event loop afterwards. Page counts
 * are checked against pdfinfo.
 */
#include "listing/pdf_listing_writer.h"
#include "read_back.h"
#include "test_files.h"
#include "wait_until.h"
#include "window/listing_settings.h"
#include "window/main_window.h"
#include "window/print_preview.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

using namespace quillory;

namespace {

// What the preview showed while it was open.
struct Seen {
    // How many times the preview hook ran; 0 means no preview opened.
    int shown = 0;
    QString file;
    int pages = 0;
    QSizeF firstPage;
    // The first page drawn at 300 x 400, for the ink count.
    QImage rendered;
    // The text of the lblPageCount label, for example "of 5".
    QString pageCount;
};

struct PrintPreview : ::testing::Test {
    void SetUp() override {
        fx.listingOptionsDialog = [](ListingPages::Options&) { return true; };
        // Cancels and counts, so a test can see whether the preview's Print button opened the
        // print dialog.
        fx.printDialog = [this](QPrinter&, ListingPages::Options&) {
            ++printDialogs;
            return false;
        };
        fx.showPreview = [this](PrintPreviewDialog& dialog) {
            ++seen.shown;
            // Everything is read here because the dialog and its file go once the hook returns.
            seen.file = dialog.file();
            seen.pages = dialog.document()->pageCount();
            seen.firstPage = dialog.document()->pagePointSize(0);
            seen.rendered = dialog.document()->render(0, QSize(300, 400));
            seen.pageCount = dialog.findChild<QLabel*>(QStringLiteral("lblPageCount"))->text();
            if (whileShown)
                whileShown(dialog);
        };
        fx.load();
        window = std::make_unique<MainWindow>(*fx.form);
        fx.ui.boxes.clear();
    }

    QString put(const QString& name, const QByteArray& bytes) {
        const QString path = WriteTestFile(fx.dir.filePath(name), bytes);
        fx.form->fileEntries.append(path);
        fx.form->combinedEntries.append(path);
        return path;
    }
    static QByteArray lines(int count) {
        QByteArray text;
        for (int i = 1; i <= count; ++i)
            text += "line " + QByteArray::number(i) + " of a file long enough to fill more than a page\n";
        return text;
    }
    QAction* action(const char* name) { return window->menuBar()->findChild<QAction*>(QString::fromLatin1(name)); }
    // Runs what an export left to the event loop once it has ended.
    void settle() {
        // Polls until the export flag drops, then sends the posted events and processes pending
        // ones, so whatever the export queued runs before the test checks.
        WaitUntil([this] { return !fx.ws().exporting; });
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // The preview opens from the event loop once the export has ended.
    void preview() {
        action("mnuPrintPreview")->trigger();
        settle();
    }
    // The boxes "Export To PDF File..." shows, but its closing "Done.".
    QStringList exportPdfBoxes(const QString& out) {
        // Clears earlier boxes, queues the save answer and triggers the export. It returns the
        // boxes raised, with Done. removed, so a success gives an empty list.
        fx.ui.boxes.clear();
        fx.ui.saveAnswers.push_back(out);
        action("mnuExportPdf")->trigger();
        settle();
        QStringList boxes = fx.ui.boxTexts();
        boxes.removeAll(QStringLiteral("Done."));
        fx.ui.boxes.clear();
        return boxes;
    }

    WindowFixture fx;
    std::unique_ptr<MainWindow> window;
    Seen seen;
    std::function<void(PrintPreviewDialog&)> whileShown;
    int printDialogs = 0;
};

int PdfInfoPages(const QString& pdf) {
    // Static so the pattern is compiled once. A missing Pages line gives an empty capture, and so
    // 0.
    static const QRegularExpression line(QStringLiteral("Pages:\\s+(\\d+)"));
    return line.match(RunTool(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

// Counts pixels darker than gray 200 out of 255, that is, ink rather than blank page.
int InkedPixels(const QImage& image) {
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                ++inked;
    return inked;
}

TEST_F(PrintPreview, StandsRightBeforePrintInTheFileMenu) {
    const QList<QAction*> file = window->menuBar()->findChild<QMenu*>(QStringLiteral("mnuFile"))->actions();
    ASSERT_GE(file.size(), 2);
    EXPECT_EQ(file[0]->objectName(), QStringLiteral("mnuPrintPreview"));
    EXPECT_EQ(file[0]->text(), QStringLiteral("Print Pre&view..."));
    EXPECT_EQ(file[1]->objectName(), QStringLiteral("mnuPrint"));
}

TEST_F(PrintPreview, ShowsThePagesThePdfExportWritesUntilClosed) {
    put(QStringLiteral("a.txt"), lines(150));
    put(QStringLiteral("b.txt"), lines(40));
    const QString exported = fx.dir.filePath(QStringLiteral("listing.pdf"));
    ASSERT_EQ(exportPdfBoxes(exported), QStringList());
    // The export's page count from pdfinfo is the count the preview must show. More than one page
    // means paging is exercised.
    const int expected = PdfInfoPages(exported);
    ASSERT_GT(expected, 1);
    whileShown = [&](PrintPreviewDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print Preview"));
        // The view shows the dialog's own document, in multi-page mode.
        EXPECT_EQ(dialog.view()->document(), dialog.document());
        EXPECT_EQ(dialog.view()->pageMode(), QPdfView::PageMode::MultiPage);
        EXPECT_TRUE(QFileInfo::exists(dialog.file()));
        EXPECT_EQ(PdfInfoPages(dialog.file()), expected);
    };

    preview();

    ASSERT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.pages, expected);
    EXPECT_EQ(seen.pageCount, QStringLiteral("of %1").arg(expected));
    EXPECT_GT(InkedPixels(seen.rendered), 100);
    EXPECT_TRUE(fx.ui.boxes.empty()) << qPrintable(fx.ui.boxTexts().join(u'\n'));
    // The file and its folder went with the preview; nothing was stored.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(seen.file).path()));
    // Unlike a PDF export, the preview leaves LastPdfFile unset.
    EXPECT_FALSE(fx.settings.values.contains(Keys::LastPdfFile));
    EXPECT_EQ(printDialogs, 0);
}

TEST_F(PrintPreview, LaysThePagesOutWithTheStoredOptions) {
    put(QStringLiteral("a.txt"), lines(30));
    // The options go into the settings, where the preview reads them, before each run.
    ListingPages::Options options = StoredListingOptions(fx.settings);
    options.pagesPerSheet = 1;
    StoreListingOptions(fx.settings, options);
    preview();
    ASSERT_EQ(seen.shown, 1);
    // With one page per sheet, the first sheet is upright: its width is less than its height.
    EXPECT_LT(seen.firstPage.width(), seen.firstPage.height()) << seen.firstPage.width();

    options.pagesPerSheet = 2; // two upright pages side by side on a sheet turned sideways
    StoreListingOptions(fx.settings, options);
    preview();
    ASSERT_EQ(seen.shown, 2);
    EXPECT_GT(seen.firstPage.width(), seen.firstPage.height()) << seen.firstPage.height();
}

TEST_F(PrintPreview, PagesAreGoneThroughByNumberAndZoomed) {
    put(QStringLiteral("a.txt"), lines(400));
    whileShown = [&](PrintPreviewDialog& dialog) {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, NoTimeLimit));
        const int pages = dialog.document()->pageCount();
        // At least 4 pages, so that the first, second, last and second-to-last pages all differ.
        ASSERT_GE(pages, 4);
        auto* number = dialog.findChild<QSpinBox*>(QStringLiteral("spnPage"));
        auto* previous = dialog.findChild<QPushButton*>(QStringLiteral("btnPreviousPage"));
        auto* next = dialog.findChild<QPushButton*>(QStringLiteral("btnNextPage"));
        // The spin box counts from 1 while currentPage() counts from 0. After Next they read 2 and
        // 1.
        EXPECT_EQ(number->value(), 1);
        EXPECT_FALSE(previous->isEnabled());
        QTest::mouseClick(next, Qt::LeftButton);
        EXPECT_EQ(dialog.currentPage(), 1);
        EXPECT_EQ(number->value(), 2);
        EXPECT_TRUE(previous->isEnabled());
        // The view went there: a pixel further by hand, the second page is still at the top.
        QScrollBar* scroll = dialog.view()->verticalScrollBar();
        scroll->setValue(scroll->value() + 1);
        EXPECT_EQ(number->value(), 2);
        // Setting the number to the last page moves to index pages - 1 and disables Next.
        number->setValue(pages);
        EXPECT_EQ(dialog.currentPage(), pages - 1);
        EXPECT_FALSE(next->isEnabled());
        QTest::mouseClick(previous, Qt::LeftButton);
        EXPECT_EQ(dialog.currentPage(), pages - 2);
        EXPECT_EQ(number->value(), pages - 1);

        EXPECT_EQ(dialog.view()->zoomMode(), QPdfView::ZoomMode::FitToWidth);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnZoomIn")), Qt::LeftButton);
        EXPECT_EQ(dialog.view()->zoomMode(), QPdfView::ZoomMode::Custom);
        const qreal zoomed = dialog.view()->zoomFactor();
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnZoomOut")), Qt::LeftButton);
        // Zoom Out divides the factor by 1.25; for example, 1.5 becomes 1.2.
        EXPECT_NEAR(dialog.view()->zoomFactor(), zoomed / 1.25, 1e-6);
        EXPECT_EQ(dialog.currentPage(), pages - 2); // zooming keeps the page in sight
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnFitPage")), Qt::LeftButton);
        EXPECT_EQ(dialog.view()->zoomMode(), QPdfView::ZoomMode::FitInView);
        // Going to page 2 before Fit Width checks that the width fit keeps index 1 in sight.
        number->setValue(2);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnFitWidth")), Qt::LeftButton);
        EXPECT_EQ(dialog.view()->zoomMode(), QPdfView::ZoomMode::FitToWidth);
        EXPECT_EQ(dialog.currentPage(), 1);
        // Scrolled by hand to the top, the number follows.
        dialog.view()->verticalScrollBar()->setValue(0);
        EXPECT_EQ(number->value(), 1);
        EXPECT_FALSE(previous->isEnabled());
    };
    preview();
    ASSERT_EQ(seen.shown, 1);
}

TEST_F(PrintPreview, PrintClosesThePreviewAndOpensThePrintDialogAndCloseDoesNot) {
    put(QStringLiteral("a.txt"), lines(10));
    // Each button with the number of print dialogs it should open: Close none, Print one.
    const std::pair<const char*, int> cases[] = {{"btnClose", 0}, {"btnPrint", 1}};
    for (const auto& [button, printed] : cases) {
        printDialogs = 0;
        bool closed = false;
        // Structured bindings cannot be captured by a lambda before C++20, so the name is copied
        // into an init-capture.
        whileShown = [&, name = button](PrintPreviewDialog& dialog) {
            dialog.show();
            QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
            // Read right after the click: the button must already have hidden the dialog.
            closed = !dialog.isVisible();
            EXPECT_EQ(printDialogs, 0) << "the print dialog waits for the preview to close";
        };
        preview();
        EXPECT_TRUE(closed) << button;
        EXPECT_EQ(printDialogs, printed) << button;
    }
}

TEST_F(PrintPreview, AFailedExportShowsThePdfExportsBoxesAndNoPreview) {
    struct Case {
        const char* name;
        int files;
        bool unwritable; // the pages are made where no folder exists
        bool lastGone;   // the last file is deleted once listed
    };
    // Three ways the export fails: no files, a writer aimed at a folder that does not exist, and a
    // listed file deleted before the export reads it.
    const Case cases[] = {
        {"empty list", 0, false, false},
        {"unwritable target", 1, true, false},
        {"entry that cannot be read", 2, false, true},
    };
    const QString nowhere = fx.dir.filePath(QStringLiteral("missing/listing.pdf"));
    for (const Case& c : cases) {
        // The window goes before load() so that the form it wraps is rebuilt with this case's
        // writer hook.
        window.reset();
        // Cleared each round so only the unwritable case keeps the failing writer.
        fx.pdfPages = nullptr;
        if (c.unwritable)
            fx.pdfPages = [nowhere](const QString&) { return std::make_unique<PdfListingWriter>(nowhere); };
        fx.load();
        window = std::make_unique<MainWindow>(*fx.form);
        QString last;
        for (int i = 1; i <= c.files; ++i)
            last = put(QStringLiteral("%1.txt").arg(i), lines(5));
        if (c.lastGone)
            QFile::remove(last);
        // The PDF export's boxes for this case. A non-empty list confirms the export fails before
        // the preview is tried.
        const QStringList pdfBoxes = exportPdfBoxes(fx.dir.filePath(QStringLiteral("out.pdf")));
        ASSERT_FALSE(pdfBoxes.isEmpty()) << c.name;
        // Reset so that shown counts only this case's preview.
        seen = {};
        preview();
        EXPECT_EQ(seen.shown, 0) << c.name;
        // The boxes name the menu handler, so the preview's handler name is changed to the
        // export's before comparing.
        EXPECT_EQ(fx.ui.boxTexts().replaceInStrings(QStringLiteral("mnuPrintPreview_Click"),
                                                    QStringLiteral("mnuExportPdf_Click")),
                  pdfBoxes)
            << c.name;
    }
}

TEST_F(PrintPreview, AFolderForThePagesThatCannotBeMadeIsReported) {
    put(QStringLiteral("a.txt"), lines(5));
    // Kept to put TMPDIR back after the preview.
    const QByteArray old = qgetenv("TMPDIR");
    // A file where the temporary folder should be: no folder can be made in it.
    qputenv("TMPDIR", QFile::encodeName(WriteTestFile(fx.dir.filePath(QStringLiteral("tmp")), "a file")));
    preview();
    qputenv("TMPDIR", old);
    EXPECT_EQ(seen.shown, 0);
    ASSERT_EQ(fx.ui.boxes.size(), 1u);
    // One box, which starts with the error text and names the preview handler.
    EXPECT_TRUE(fx.ui.boxes[0].text.startsWith(QStringLiteral("Path/File access error: ")))
        << qPrintable(fx.ui.boxes[0].text);
    EXPECT_TRUE(fx.ui.boxes[0].text.contains(QStringLiteral("mnuPrintPreview_Click")));
}

} // namespace
