/*
 * Checks the rich exports end to end through a loaded window: RTF into the window's rich text
 * control, and Word and Excel driven call by call through a recording fake office. The RichExport
 * fixture loads the window and clears what loading left behind. `add` lists files, and `click`
 * queues the save dialog's answer before pressing an export button. Tests then compare the
 * control's text and bold mask, the fake's call log from the export's own application creation
 * onward, the cells it filled and the message boxes shown. OfficeChecks runs the two checks made
 * before the dialog for both applications, and ManyCuts fills a list with files too long for a
 * cell.
 */
#include "export/excel_export.h"
#include "export/export_frame.h"
#include "fake_office.h"
#include "folders/combined_list.h"
#include "interop_support.h"
#include "test_files.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>

using namespace quillory;

namespace {

const QString Title = QStringLiteral("Quillory");

// Builds the expected text of an error box from a description, the procedure and the line
// constant. Tests that only know the tail pass an empty description and compare with endsWith.
QString ErrorText(const QString& description, const QString& procedure, int line) {
    return description + QStringLiteral("\r\nin Quillory2021/08/31.Form1.") + procedure + QStringLiteral(" at line ") +
           QString::number(line) + QStringLiteral("\r\rPlease email screenshot of this message to ") +
           Defaults::SupportAddress;
}

// When the application cannot be created at the check, this text is shown with only an OK button
// and no save dialog follows.
const QString WordMissing = QStringLiteral(
    "Error 842001. A normal instance of Word could not be created.\r\n\r\n"
    "1. Please make sure Word is installed on this computer.\r\n\r\n"
    "2. Please open Word normally and make sure a blank document opens immediately without any interrupting window "
    "(such as an Word file recovery window).\r\n\r\n"
    "3. Please make sure that when you double-click on a DOC or DOCX file that Word opens normally without any "
    "interrupting messages.\r\n\r\n"
    "4. All versions of Word are supported by this software except for the rare Word Starter and Student editions.");
const QString ExcelMissing = QStringLiteral(
    "Error 842001. A normal instance of Excel could not be created.\r\n\r\n"
    "1. Please make sure Excel is installed on this computer.\r\n\r\n"
    "2. Please open Excel normally and make sure a blank spreadsheet opens immediately without any interrupting "
    "window (such as an Excel file recovery window).\r\n\r\n"
    "3. Please make sure that when you double-click on a XLS or XLSX file that Excel opens normally without any "
    "interrupting messages.\r\n\r\n"
    "4. All versions of Excel are supported by this software except for the rare Excel Starter and Student "
    "editions.");
// When the application is already running, this text is asked with Yes and No buttons; only Yes
// goes on to the save dialog.
const QString WordRunning = QStringLiteral("Word may be open. It is recommended that you close Word first. Use "
                                           "Ctrl+Alt+Del > Task Manager > WINWORD.EXE if necessary.\r\n\r\n"
                                           "Would you like to proceed anyway?");
const QString ExcelRunning = QStringLiteral("Excel may be open. It is recommended that you close Excel first.\r"
                                            "Use Ctrl+Alt+Del > Task Manager > EXCEL.EXE if necessary.\r\n\r\n"
                                            "Would you like to proceed anyway?");

// A loaded window whose files live in its temporary folder; `office` is the recording fake unless
// a test asks for the stand-in.
struct RichExport : ::testing::Test {
    // `fx` owns the window, its temporary folder and the scripted UI; `form` points into it and is
    // only valid after `start`.
    WindowFixture fx;
    FakeOffice office;
    Form1* form = nullptr;

    // Every test starts on the recording fake; a test that needs another office calls `start`
    // again, which loads a fresh window.
    void SetUp() override { start(&office); }
    // The office is assigned before the window is loaded, and the boxes and pointer changes from
    // loading are then cleared, so each test sees only what its own actions produce.
    void start(Office* useOffice) {
        fx.office = useOffice;
        form = &fx.load();
        fx.ui.boxes.clear();
        fx.ui.pointerHistory.clear();
    }
    QString path(const QString& name) const { return fx.dir.filePath(name); }
    QString make(const QString& name, const QByteArray& data) const { return WriteTestFile(path(name), data); }
    // After appending, the list views are correlated so the window lists the new paths, and the
    // pointer history from that work is dropped.
    void add(const QStringList& paths) {
        form->fileEntries.appendMany(paths);
        CorrelateListviewsWrapper(fx.ws());
        fx.ui.pointerHistory.clear();
    }
    // Option4 and Option3 pick a file name or a full path for each heading; Option1 and Option2
    // pick names only or names with contents, as the case table below uses them.
    void nameOnly() { form->Option4->click(); }
    void namesOnly() { form->Option1->click(); }
    // The dialog opens inside the button's click, so its answer has to be queued first.
    void click(QPushButton* button, const QString& target) {
        fx.ui.saveAnswers.push_back(target);
        button->click();
    }
    // The calls from the document start on, after the two checks.
    QStringList exportCalls() const {
        // The export's application creation is the call just before the first document or workbook
        // is added, hence `start - 1`. For example, with calls "Word.create", "Word.running?",
        // "Word.create", "Documents.add", start is 3 and the list begins at the second
        // "Word.create". Not found, or found at index 0, gives an empty list.
        qsizetype start = office.calls.indexOf(QStringLiteral("Documents.add"));
        if (start < 0)
            start = office.calls.indexOf(QStringLiteral("Workbooks.add"));
        return start < 1 ? QStringList() : office.calls.mid(start - 1);
    }
};

// The bold characters of the control's text, as a string of '*' (bold) and '.'.
QString BoldMask(const RtfDocument& doc) {
    QString mask;
    for (qsizetype i = 0; i < doc.text().size(); ++i)
        mask += doc.isBold(i) ? u'*' : u'.';
    return mask;
}

// Each heading is bold together with its CR LF. In names only, "a.txt\r\n" gives 7 bold characters
// and the blank "\r\n" gives 2 plain ones, so 18 characters for two entries. With contents,
// "abc\r\n\r\n" adds 7 plain characters, and the empty b.txt adds only "\r\n\r\n".
TEST_F(RichExport, RtfDocumentHoldsBoldNamesAndPlainContents) {
    struct Case {
        const char* what;
        bool nameOnly;
        bool contents;
        QString text;
        QString bold;
    };
    const QString a = path(QStringLiteral("a.txt"));
    const Case cases[] = {
        {"names only", true, false, QStringLiteral("a.txt\r\n\r\nb.txt\r\n\r\n"), QStringLiteral("*******..*******..")},
        {"contents, file name", true, true, QStringLiteral("a.txt\r\nabc\r\n\r\nb.txt\r\n\r\n\r\n"),
         QStringLiteral("*******.......*******....")},
        {"contents, full path", false, true,
         a + QStringLiteral("\r\nabc\r\n\r\n") + path(QStringLiteral("b.txt")) + QStringLiteral("\r\n\r\n\r\n"),
         QString(a.size() + 2, u'*') + QStringLiteral(".......") + QString(a.size() + 2, u'*') +
             QStringLiteral("....")},
    };
    add({make(QStringLiteral("a.txt"), "abc"), make(QStringLiteral("b.txt"), "")});
    for (const Case& c : cases) {
        // Both options are set on every pass, so no case depends on the previous one's choices.
        c.nameOnly ? form->Option4->click() : form->Option3->click();
        c.contents ? form->Option2->click() : form->Option1->click();
        fx.ui.boxes.clear();
        click(form->PushButton5, path(QStringLiteral("out.rtf")));
        // From the second run on, out.rtf exists and the export asks before overwriting; the Yes
        // left over after the last run is dropped below.
        fx.ui.answers.push_back(Ui::Answer::Yes); // the next run overwrites
        EXPECT_EQ(fx.richText.text(), c.text) << c.what;
        EXPECT_EQ(BoldMask(fx.richText), c.bold) << c.what;
        EXPECT_EQ(fx.ui.boxTexts().last(), QStringLiteral("Done.")) << c.what;
    }
    fx.ui.answers.clear();
    EXPECT_EQ(fx.ui.dialogs.back().filterOrStart, QStringLiteral("RTF Files (*.rtf)|*.rtf|"));
    QFile saved(path(QStringLiteral("out.rtf")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file on disk must equal the control's own RTF, so the save writes the control rather
    // than a separate rendering.
    EXPECT_EQ(saved.readAll(), fx.richText.toRtf());
}

// The overwrite question comes before the empty-list check, yet the Yes answer still leaves both
// the control's initial text and the old file as they were.
TEST_F(RichExport, RtfWithAnEmptyListLeavesTheControlAlone) {
    const QString target = make(QStringLiteral("old.rtf"), "old");
    fx.ui.answers.push_back(Ui::Answer::Yes);
    click(form->PushButton5, target);
    EXPECT_EQ(fx.ui.boxTexts(),
              QStringList({QStringLiteral("Are you sure you wish to overwrite ") + target + QStringLiteral(" ?"),
                           QStringLiteral("No files added.")}));
    EXPECT_EQ(fx.richText.text(), QStringLiteral("RichTextBox1"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
}

// The file is removed after it is listed, so reading it fails while the export runs. Its heading
// still comes out, and its contents are empty but keep their line breaks.
TEST_F(RichExport, RtfGoesOnPastAnUnreadableFileAndAFailedSave) {
    nameOnly();
    const QString gone = make(QStringLiteral("gone.txt"), "old text");
    add({gone, make(QStringLiteral("c.txt"), "c")});
    QFile::remove(gone);
    click(form->PushButton5, path(QStringLiteral("missing/out.rtf")));

    EXPECT_EQ(fx.richText.text(), QStringLiteral("gone.txt\r\n\r\n\r\nc.txt\r\nc\r\n\r\n"));
    // "gone.txt\r\n" gives 10 bold characters and the empty contents 4 plain ones; "c.txt\r\n"
    // gives 7 bold and "c\r\n\r\n" 5 plain.
    EXPECT_EQ(BoldMask(fx.richText), QStringLiteral("**********....*******.....")); // positions stay in step
    const QStringList boxes = fx.ui.boxTexts();
    ASSERT_EQ(boxes.size(), 3);
    // The read failure's description is not fixed by the test, so only the procedure and line tail
    // is compared.
    EXPECT_TRUE(boxes[0].endsWith(ErrorText(QString(), QStringLiteral("PushButton5_Click"), ExportLine::ReadContents)))
        << boxes[0].toStdString();
    EXPECT_EQ(boxes[1],
              ErrorText(QStringLiteral("Path not found"), QStringLiteral("PushButton5_Click"), ExportLine::Save));
    EXPECT_EQ(boxes[2], QStringLiteral("Done."));
    // After both failures the window is no longer marked as exporting.
    EXPECT_FALSE(fx.ws().exporting);
}

// The two checks before the dialog, for both applications.
struct CheckCase {
    const char* what;
    // `word` picks PushButton10 over PushButton1. `creationFails` and `running` are set on both
    // applications of the fake, and `answers` are queued for the Yes/No question.
    bool word;
    bool creationFails;
    bool running;
    std::vector<Ui::Answer> answers;
    QStringList boxes; // before "Done."
    bool dialogShown;
};

class OfficeChecks : public RichExport, public ::testing::WithParamInterface<CheckCase> {};

// A save answer is queued only when the dialog is expected, so a dialog that shows when it should
// not, or the reverse, shows up in the dialog count and in the SaveAs check.
TEST_P(OfficeChecks, RunBeforeTheDialog) {
    const CheckCase& c = GetParam();
    office.wordCreationFails = office.excelCreationFails = c.creationFails;
    office.wordRunning = office.excelRunning = c.running;
    for (Ui::Answer a : c.answers)
        fx.ui.answers.push_back(a);
    add({make(QStringLiteral("a.txt"), "abc")});
    const QString target = path(QStringLiteral("out.xls"));
    if (c.dialogShown)
        fx.ui.saveAnswers.push_back(target);
    (c.word ? form->PushButton10 : form->PushButton1)->click();

    QStringList expected = c.boxes;
    if (c.dialogShown)
        expected.append(QStringLiteral("Done."));
    EXPECT_EQ(fx.ui.boxTexts(), expected);
    for (const auto& box : fx.ui.boxes) {
        EXPECT_EQ(box.title, Title);
        EXPECT_EQ(box.icon, Ui::Icon::None);
    }
    if (!c.boxes.isEmpty()) {
        // The first box is OK-only for a creation failure and Yes/No for a running application.
        EXPECT_EQ(fx.ui.boxes[0].buttons, c.creationFails ? Ui::Buttons::Ok : Ui::Buttons::YesNo);
    }
    EXPECT_EQ(fx.ui.dialogs.size(), c.dialogShown ? 1u : 0u);
    EXPECT_EQ(office.calls.contains(QStringLiteral("SaveAs(") + target + u')'), c.dialogShown);
    // The fake's count of live applications must be back to zero on every path, including refusal
    // and failure.
    EXPECT_EQ(office.alive, 0);
    // Any pointer change must end with the arrow.
    EXPECT_TRUE(fx.ui.pointerHistory.empty() || fx.ui.pointerHistory.back() == Ui::Arrow);
}

INSTANTIATE_TEST_SUITE_P(
    WordAndExcel, OfficeChecks,
    ::testing::Values(CheckCase{"Word missing", true, true, false, {}, {WordMissing}, false},
                      CheckCase{"Word running, No", true, false, true, {Ui::Answer::No}, {WordRunning}, false},
                      CheckCase{"Word running, Yes", true, false, true, {Ui::Answer::Yes}, {WordRunning}, true},
                      CheckCase{"Word ready", true, false, false, {}, {}, true},
                      CheckCase{"Excel missing", false, true, false, {}, {ExcelMissing}, false},
                      CheckCase{"Excel running, No", false, false, true, {Ui::Answer::No}, {ExcelRunning}, false},
                      CheckCase{"Excel running, Yes", false, false, true, {Ui::Answer::Yes}, {ExcelRunning}, true},
                      CheckCase{"Excel ready", false, false, false, {}, {}, true}),
    [](const auto& info) {
        // Names each instance from `what` with spaces and commas removed, so "Word running, No"
        // becomes "WordrunningNo".
        QString name = QString::fromLatin1(info.param.what);
        name.remove(u' ').remove(u',');
        return name.toStdString();
    });

// Each entry is typed as bold on, name, paragraph, bold off, contents, then two paragraphs. The
// contents go in one TypeText with their CR LF and tab kept.
TEST_F(RichExport, WordIsDrivenCallByCall) {
    nameOnly();
    add({make(QStringLiteral("a.txt"), "one\r\ntwo\tend"), make(QStringLiteral("e.txt"), "")});
    const QString target = path(QStringLiteral("out.doc"));
    click(form->PushButton10, target);
    // The first two calls are the check: creating Word and asking whether it is running.
    EXPECT_EQ(office.calls.mid(0, 2), QStringList({"Word.create", "Word.running?"}));
    EXPECT_EQ(exportCalls(),
              QStringList({"Word.create", "Documents.add",
                           // entry 1
                           "Font.Bold=true", "TypeText(a.txt)", "TypeParagraph", "Font.Bold=false",
                           "TypeText(one\r\ntwo\tend)", "TypeParagraph", "TypeParagraph",
                           // entry 2: an empty file types an empty text
                           "Font.Bold=true", "TypeText(e.txt)", "TypeParagraph", "Font.Bold=false", "TypeText()",
                           "TypeParagraph", "TypeParagraph",
                           // DisplayAlerts after SaveAs
                           QStringLiteral("SaveAs(") + target + u')', "DisplayAlerts=false", "Close", "quit"}));
    EXPECT_EQ(office.alive, 0);
    EXPECT_EQ(fx.ui.dialogs.back().filterOrStart, QStringLiteral("Word Files (*.docx)|*.docx|"));
}

// With one names-only entry, SaveAs is the eighth export call. The failing SaveAs is reported once
// at the Save line, and DisplayAlerts, Close and quit still follow it.
TEST_F(RichExport, WordThatFailsToSaveIsStillClosedAndQuit) {
    namesOnly();
    office.failingCalls = {QStringLiteral("SaveAs")};
    add({make(QStringLiteral("a.txt"), "abc")});
    click(form->PushButton10, path(QStringLiteral("out.doc")));
    EXPECT_EQ(exportCalls().mid(7), QStringList({QStringLiteral("SaveAs(") + path(QStringLiteral("out.doc")) + u')',
                                                 "DisplayAlerts=false", "Close", "quit"}));
    EXPECT_EQ(fx.ui.boxTexts(), QStringList({ErrorText(QStringLiteral("Automation error: SaveAs failed"),
                                                       QStringLiteral("PushButton10_Click"), ExportLine::Save),
                                             QStringLiteral("Done.")}));
    EXPECT_EQ(office.alive, 0);
}

// Installed at the check, gone when the export starts it.
struct WordGoneAfterTheCheck : FakeOffice {
    // `created++ > 0` is false on the first call, the check, and true afterwards. The failure flag
    // is set before delegating, so only the export's creation fails.
    std::unique_ptr<WordApplication> createWord() override {
        wordCreationFails = created++ > 0;
        return FakeOffice::createWord();
    }
    int created = 0;
};

// With no Word object, every later call fails on its own and gives its own box. The creation error
// and the document start both report at DocumentStart, then come the entry and save calls. The run
// still ends with "Done.", no file and exporting cleared.
TEST_F(RichExport, WordThatCannotStartGivesOneBoxPerCall) {
    WordGoneAfterTheCheck gone;
    start(&gone);
    namesOnly();
    add({make(QStringLiteral("a.txt"), "abc")});
    click(form->PushButton10, path(QStringLiteral("out.doc")));

    const QString notSet = QStringLiteral("Object variable or With block variable not set");
    const QString at = QStringLiteral("PushButton10_Click");
    QStringList expected{
        ErrorText(QStringLiteral("ActiveX component can't create object"), at, ExportLine::DocumentStart),
        ErrorText(notSet, at, ExportLine::DocumentStart)};
    for (int call = 0; call < 4; ++call) // bold, name, paragraph, bold off
        expected.append(ErrorText(notSet, at, ExportLine::EntryHeader));
    // In names-only mode the end of the entry is one call.
    expected.append(ErrorText(notSet, at, ExportLine::EndOfEntry));
    for (int call = 0; call < 4; ++call) // SaveAs, DisplayAlerts, Close, quit
        expected.append(ErrorText(notSet, at, ExportLine::Save));
    expected.append(QStringLiteral("Done."));
    EXPECT_EQ(fx.ui.boxTexts(), expected);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.doc"))));
    EXPECT_FALSE(fx.ws().exporting);
}

// Row 1 holds the headers and entry n goes in row n + 1, so six entries fill rows 2 to 7, and 7
// rows × 2 columns give 14 cells. The call log has 4 header calls and then 3 calls per entry, so
// the sixth entry starts at 4 + 5 × 3 = 19, and the closing calls start at 22.
TEST_F(RichExport, ExcelFillsOneRowPerEntry) {
    nameOnly();
    QStringList files;
    for (const char* name : {"1.txt", "2.txt", "3.txt", "4.txt", "5.txt"})
        files.append(make(QString::fromLatin1(name), QByteArray("text of ") + name));
    files.append(make(QStringLiteral("empty.txt"), ""));
    add(files);
    const QString target = path(QStringLiteral("out.xlsx"));
    click(form->PushButton1, target);

    EXPECT_EQ(office.cells.at({1, 1}), QStringLiteral("File Name"));
    EXPECT_EQ(office.cells.at({1, 2}), QStringLiteral("File Content"));
    EXPECT_EQ(office.cells.at({6, 1}), QStringLiteral("5.txt")); // position 5, row 6
    EXPECT_EQ(office.cells.at({6, 2}), QStringLiteral("text of 5.txt"));
    EXPECT_EQ(office.cells.at({7, 1}), QStringLiteral("empty.txt"));
    EXPECT_EQ(office.cells.at({7, 2}), QString());
    EXPECT_EQ(office.cells.size(), 14u);
    const QStringList calls = exportCalls();
    EXPECT_EQ(calls.mid(0, 4),
              QStringList({"Excel.create", "Workbooks.add", "cells(1,1)=File Name", "cells(1,2)=File Content"}));
    // Read, append, assign; an empty file is assigned the empty string.
    EXPECT_EQ(calls.mid(4, 3), QStringList({"cells(2,1)=1.txt", "cells(2,2)?", "cells(2,2)=text of 1.txt"}));
    EXPECT_EQ(calls.mid(19, 3), QStringList({"cells(7,1)=empty.txt", "cells(7,2)?", "cells(7,2)="}));
    // DisplayAlerts before SaveAs.
    EXPECT_EQ(calls.mid(22), QStringList({"Columns(1).Font.Bold=true", "Columns.Autofit", "DisplayAlerts=false",
                                          QStringLiteral("SaveAs(") + target + u')', "Close", "quit"}));
    EXPECT_EQ(office.alive, 0);
    EXPECT_EQ(fx.ui.dialogs.back().filterOrStart, QStringLiteral("Excel Files (*.xl*)|*.xl*|"));
}

// Without Option4 the heading is the full path, and names-only mode writes nothing into column 2.
TEST_F(RichExport, ExcelNamesOnlyHasNoContentColumn) {
    namesOnly();
    add({make(QStringLiteral("a.txt"), "abc")});
    click(form->PushButton1, path(QStringLiteral("out.xlsx")));
    EXPECT_EQ(office.cells, (std::map<std::pair<int, int>, QString>{{{1, 1}, QStringLiteral("File Name")},
                                                                    {{2, 1}, path(QStringLiteral("a.txt"))}}));
}

// A character beyond the BMP takes two UTF-16 units. After 32,766 'a's it would fill units 32,767
// and 32,768, past the 32,767 a cell holds. It is dropped whole rather than split, leaving 32,766
// characters.
TEST_F(RichExport, ExcelCutsAnOverlongCellAndSaysSoOnce) {
    nameOnly();
    // Three chunks of text, the last character beyond the BMP lying across the limit.
    const QByteArray big = QByteArray(32766, 'a') + "\xF0\x9F\x98\x80" + QByteArray(150000, 'b');
    add({make(QStringLiteral("big.txt"), big), make(QStringLiteral("next.txt"), "next")});
    click(form->PushButton1, path(QStringLiteral("out.xlsx")));

    EXPECT_EQ(office.cells.at({2, 2}), QString(32766, u'a'));
    EXPECT_EQ(office.cells.at({3, 2}), QStringLiteral("next"));
    // Told after the save, as a note rather than a failure, with the number of characters kept.
    EXPECT_EQ(fx.ui.boxTexts(),
              QStringList({QStringLiteral("The contents of ") + path(QStringLiteral("big.txt")) +
                               QStringLiteral(" were cut to their first 32,766 characters, as a cell holds at most "
                                              "32,767."),
                           QStringLiteral("Done.")}));
    EXPECT_EQ(fx.ui.boxes[0].title, Title);
    EXPECT_EQ(fx.ui.boxes[0].icon, Ui::Icon::None);
    EXPECT_EQ(fx.ui.boxes[0].buttons, Ui::Buttons::Ok);
    // The cut note is shown after the save calls, not during them.
    EXPECT_EQ(exportCalls().mid(exportCalls().indexOf(QStringLiteral("Columns(1).Font.Bold=true"))),
              QStringList({"Columns(1).Font.Bold=true", "Columns.Autofit", "DisplayAlerts=false",
                           QStringLiteral("SaveAs(") + path(QStringLiteral("out.xlsx")) + u')', "Close", "quit"}));
    // Once full, the cell is not read again.
    EXPECT_EQ(office.calls.count(QStringLiteral("cells(2,2)?")), 1);
}

// Files longer than a cell, between short ones; every other one has a character beyond the BMP
// lying across the limit, so one character fewer is kept.
struct ManyCuts : RichExport {
    // `cutPaths` keeps only the long files, in list order, for building the expected notes.
    QStringList cutPaths;
    void SetUp() override {
        RichExport::SetUp();
        QStringList files;
        for (int k = 0; k < 8; ++k) {
            files << make(QStringLiteral("short%1.txt").arg(k), "short");
            cutPaths << make(QStringLiteral("long%1.txt").arg(k),
                             QByteArray(32767 - k % 2, 'a') + "\xF0\x9F\x98\x80" + QByteArray(100, 'z'));
            files << cutPaths.last();
        }
        add(files);
    }
    QString kept(int k) const { return k % 2 ? QStringLiteral("32,766") : QStringLiteral("32,767"); }
};

// The eight cuts are gathered into one note, of which only the first five files are named. Rows
// alternate from row 2: short file k is in row 2k + 2 and long file k in row 2k + 3.
TEST_F(ManyCuts, TheWindowShowsOneBoxForAllTheCutsNamingTheFirstFive) {
    click(form->PushButton1, path(QStringLiteral("out.xlsx")));

    QString note = QStringLiteral("The contents of 8 files were cut to fit their cells, as a cell holds at most "
                                  "32,767 characters:\r\n");
    for (int k = 0; k < 5; ++k)
        note += QStringLiteral("\r\n") + cutPaths[k] + QStringLiteral(" (first ") + kept(k) +
                QStringLiteral(" characters kept)");
    note += QStringLiteral("\r\nand 3 more.");
    EXPECT_EQ(fx.ui.boxTexts(), QStringList({note, QStringLiteral("Done.")}));
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(office.cells.at({2 * k + 2, 2}), QStringLiteral("short"));
        EXPECT_EQ(office.cells.at({2 * k + 3, 2}), QString(32767 - k % 2, u'a')) << k;
    }

    // A book that was not saved has no cuts to tell of.
    office.failingCalls = {QStringLiteral("SaveAs")};
    fx.ui.boxes.clear();
    click(form->PushButton1, path(QStringLiteral("again.xlsx")));
    EXPECT_EQ(fx.ui.boxTexts(), QStringList({ErrorText(QStringLiteral("Automation error: SaveAs failed"),
                                                       QStringLiteral("PushButton1_Click"), ExportLine::Save),
                                             QStringLiteral("Done.")}));
}

// Run without the window's button, the format built with CutReport::PerFile reports each cut as an
// error box at the EndOfContents line while the export runs, eight boxes before "Done.".
TEST_F(ManyCuts, TheBatchsFormatReportsEachCutAsItHappens) {
    fx.ui.saveAnswers.push_back(path(QStringLiteral("out.xlsx")));
    RunExport(fx.ws(), ExcelExportFormat(fx.ws(), CutReport::PerFile));

    QStringList expected;
    for (int k = 0; k < 8; ++k)
        expected << ErrorText(QStringLiteral("The contents of ") + cutPaths[k] +
                                  QStringLiteral(" were cut to their first ") + kept(k) +
                                  QStringLiteral(" characters, as a cell holds at most 32,767."),
                              QStringLiteral("PushButton1_Click"), ExportLine::EndOfContents);
    expected << QStringLiteral("Done.");
    EXPECT_EQ(fx.ui.boxTexts(), expected);
}

// For an empty list, each button still makes the check's two calls and shows the dialog. It then
// stops at "No files added." without starting the application for the export or writing the file.
TEST_F(RichExport, EmptyListRunsTheChecksAndTheDialogButNoApplication) {
    for (QPushButton* button : {form->PushButton10, form->PushButton1}) {
        office.calls.clear();
        fx.ui.boxes.clear();
        click(button, path(QStringLiteral("out.doc")));
        EXPECT_EQ(office.calls.size(), 2) << office.calls.join(u' ').toStdString(); // create and release, running?
        EXPECT_EQ(fx.ui.boxTexts(), QStringList({QStringLiteral("No files added.")}));
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.doc"))));
    }
}

TEST_F(RichExport, StandInsWriteTheirPackagesToTheChosenPath) {
    start(&fx.standInOffice);
    add({make(QStringLiteral("a.txt"), "abc")});
    click(form->PushButton10, path(QStringLiteral("out.doc")));
    click(form->PushButton1, path(QStringLiteral("out.xls")));
    for (const char* name : {"out.doc", "out.xls"}) {
        QFile f(path(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(f.read(4) == "PK\x03\x04") << name;
    }
    EXPECT_EQ(fx.ui.boxTexts(), QStringList({QStringLiteral("Done."), QStringLiteral("Done.")}));
}

} // namespace
