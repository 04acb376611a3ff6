/*
 * Tests the scrambled snapshot of sample files. The snapshot is taken at start-up, stored in the
 * settings, and read back when the load button is clicked. The first half checks ScrambleText and
 * UnscrambleText as a per-character windows-1252 code shift with a repeating key, and checks
 * ListHasText on its own. The second half drives a whole window through the SamplesWindow fixture.
 * Scripted answers, yields and box hooks let each test steer the question box, throw mid-click or
 * click again while unscrambling is under way.
 */
#include "filelist/samples.h"
#include "platform/qsettings_store.h"
#include "scripted_ui.h"
#include "window_fixture.h"

#include <cctype>
#include <gtest/gtest.h>
#include <ostream>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStringDecoder>

using namespace quillory;

namespace {

const QString Question = QStringLiteral("Would you like this software to open the folder where these sample files are "
                                        "stored (so that you can view them before working with them)?");

// The character windows-1252 gives a code.
QChar cp1252(int code) {
    const char byte = static_cast<char>(code);
    // The byte is decoded alone, so the result depends only on that code and never on neighbouring
    // bytes.
    const QString decoded = QStringDecoder("windows-1252")(QByteArray(&byte, 1));
    return decoded.front();
}

// ---- Scrambling ---------------------------------------------------------------------------------

TEST(ScrambleText, EveryCodeWithEveryKeyCodeComesBackAndStaysInTheCodePage) {
    ScriptedUi ui;
    // Sized 256 so the index can be the code itself; slot 0 is never filled or read because every
    // loop starts at 1.
    QChar characters[256];
    for (int code = 1; code <= 255; ++code)
        characters[code] = cp1252(code);
    // Stateless so each one-character call is encoded on its own, and hasError reports whether
    // that character had a windows-1252 byte.
    QStringEncoder encoder("windows-1252", QStringEncoder::Flag::Stateless);
    // Runs 255 × 255 pairs and stops at the first failure, since ASSERT aborts the test instead of
    // flooding the output.
    for (int d = 1; d <= 255; ++d) {
        const QString key(characters[d]);
        for (int c = 1; c <= 255; ++c) {
            const QString text(characters[c]);
            const QString scrambled = ScrambleText(ui, text, key);
            // The stored character is the one windows-1252 writes as the byte c + d (less 255 past 255).
            const QByteArray bytes = encoder(scrambled);
            ASSERT_FALSE(encoder.hasError()) << "code " << c << " key " << d;
            ASSERT_EQ(bytes.size(), 1);
            // For example, code 200 with key 100 sums to 300, which wraps to 300 − 255 = 45. The
            // wrap is by 255, not 256, so no result is ever byte 0.
            ASSERT_EQ(static_cast<uchar>(bytes.at(0)), c + d > 255 ? c + d - 255 : c + d)
                << "code " << c << " key " << d;
            ASSERT_EQ(UnscrambleText(ui, scrambled, key), text) << "code " << c << " key " << d;
        }
    }
}

struct StoredForm {
    const char* what;
    QString text;
    QString key;
    QString scrambled;
};

// Found by GoogleTest through argument lookup, so failure messages show only the case description
// and not the QString fields.
void PrintTo(const StoredForm& f, std::ostream* os) {
    *os << f.what;
}

// "a key longer than the text" -> "AKeyLongerThanTheText"
std::string caseName(const char* what) {
    std::string name;
    bool upper = true;
    for (const char* p = what; *p; ++p) {
        // The cast to unsigned char keeps bytes above 127 from reaching isalnum and toupper as
        // negative values.
        if (std::isalnum(static_cast<unsigned char>(*p))) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

class ScrambleForms : public ::testing::TestWithParam<StoredForm> {};

TEST_P(ScrambleForms, ScramblesExactlyAndUnscramblesBack) {
    const StoredForm& f = GetParam();
    ScriptedUi ui;
    EXPECT_EQ(ScrambleText(ui, f.text, f.key), f.scrambled);
    EXPECT_EQ(UnscrambleText(ui, f.scrambled, f.key), f.text);
}

// Each case name comes from its description through caseName, so the descriptions must differ in
// their letters and digits for the generated names to stay unique. Worked sums: ÿ (255) + q (113)
// = 368 → 113, q again. Ÿ (159) + a (97) = 256 → 1. é (233) + q = 346 → 91, '['. A (65) + ? (63) =
// 128, the euro sign. a + a = 194 (Â) and a + b = 195 (Ã), alternating as the two-character key
// repeats.
INSTANTIATE_TEST_SUITE_P(
    Samples, ScrambleForms,
    ::testing::Values(
        StoredForm{"code 255 with key code d gives d", QStringLiteral(u"\u00ff"), QStringLiteral("q"),
                   QStringLiteral("q")},
        StoredForm{"a sum of exactly 256 gives code 1", QStringLiteral(u"\u0178"), QStringLiteral("a"),
                   QStringLiteral(u"\u0001")},
        StoredForm{"a sum past 255 wraps by 255", QStringLiteral(u"\u00e9"), QStringLiteral("q"), QStringLiteral("[")},
        StoredForm{"results are windows-1252 characters", QStringLiteral("A"), QStringLiteral("?"),
                   QStringLiteral(u"\u20ac")},
        StoredForm{"the euro sign scrambles by its code 128", QStringLiteral(u"\u20ac"), QStringLiteral("u"),
                   QStringLiteral(u"\u00f5")},
        StoredForm{"the key of the program", QStringLiteral("/tmp"), QStringLiteral("quintark"),
                   QStringLiteral(u"\u00a0\u00e9\u00d6\u00de")},
        StoredForm{"a key shorter than the text starts over", QStringLiteral("aaaaa"), QStringLiteral("ab"),
                   QStringLiteral(u"\u00c2\u00c3\u00c2\u00c3\u00c2")},
        StoredForm{"a key longer than the text uses its first characters", QStringLiteral("aa"),
                   QStringLiteral("abcdef"), QStringLiteral(u"\u00c2\u00c3")},
        StoredForm{"an empty text stays empty", QString(), QStringLiteral("quintark"), QString()},
        // Characters outside windows-1252 pass through unchanged and still take their key position.
        StoredForm{"a letter outside windows-1252", QStringLiteral(u"a\u0142b"), QStringLiteral("ab"),
                   QStringLiteral(u"\u00c2\u0142\u00c3")},
        StoredForm{"a character of two UTF-16 units", QStringLiteral(u"a\U0001F600a"), QStringLiteral("abc"),
                   QStringLiteral(u"\u00c2\U0001F600\u00c2")},
        StoredForm{"a path in Polish and Japanese", QStringLiteral(u"/x/\u0141\u00f3d\u017a/\u65e5\u672c.md"),
                   QStringLiteral("quintark"),
                   QStringLiteral(u"\u00a0\u00ed\u02dc\u0141h\u00c5\u017a\u0161\u65e5\u672c\u2014\u00db\u00d8")}),
    [](const auto& info) { return caseName(info.param.what); });

// Covers all 255 codes, including control characters, plus a character outside the code page, a
// surrogate pair and the '|' separator. The text goes through a real settings file, and a fresh
// store reads it back, so nothing is served from memory.
TEST(ScrambleText, EveryStoredCharacterSurvivesTheSettingsFile) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Halvorn.conf"));
    ScriptedUi ui;
    QString text;
    for (int code = 1; code <= 255; ++code)
        text += cp1252(code);
    text += QStringLiteral(u"\u0142\U0001F600|/Samples/a.txt");
    const QString scrambled = ScrambleText(ui, text, SnapshotKey);
    QSettingsStore(ini).write(Keys::Snapshot, scrambled);
    EXPECT_EQ(UnscrambleText(ui, QSettingsStore(ini).read(Keys::Snapshot, QString()), SnapshotKey), text);
}

TEST(ScrambleText, YieldsOncePerCharacterBothWays) {
    ScriptedUi ui;
    const QString scrambled = ScrambleText(ui, QStringLiteral(u"/a/\u0141.txt"), SnapshotKey);
    // The text has 8 UTF-16 units, so scrambling yields 8 times; unscrambling adds 8 more, giving
    // 16.
    EXPECT_EQ(ui.yields, 8);
    UnscrambleText(ui, scrambled, SnapshotKey);
    EXPECT_EQ(ui.yields, 16);
}

// Matching is exact and case-sensitive with no trimming. An empty list never matches, and an empty
// text never matches.
TEST(ListHasText, MatchesWholeTextWithLetterCase) {
    EntryList list;
    EXPECT_FALSE(ListHasText(list, QString()));
    EXPECT_FALSE(ListHasText(list, QStringLiteral("/a/b.txt")));
    list.appendMany({QStringLiteral("/a/b.txt"), QStringLiteral("/a/C.txt")});
    const std::vector<std::pair<QString, bool>> cases = {
        {QStringLiteral("/a/b.txt"), true},  {QStringLiteral("/a/C.txt"), true}, {QStringLiteral("/a/B.txt"), false},
        {QStringLiteral("/a/b"), false},     {QStringLiteral("b.txt"), false},   {QString(), false},
        {QStringLiteral("/a/b.txt "), false}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ListHasText(list, text), expected) << qPrintable(text);
}

// ---- Start-up and the button ------------------------------------------------------------------

struct SamplesWindow : ::testing::Test {
    WindowFixture wf;

    // Built from the fixture's program folder each time, so it follows wherever WindowFixture puts
    // that folder.
    QString samples() const { return wf.programFolder() + QStringLiteral("/Samples"); }
    QString sample(const QString& name) const { return samples() + u'/' + name; }
    void addSamples(const QStringList& names) {
        QDir().mkpath(samples());
        for (const QString& name : names) {
            QFile file(sample(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(name);
            // Every sample gets the same small content, because only names and presence matter to
            // these tests.
            file.write("sample\r\n");
        }
    }
    QString storedSnapshot() { return wf.settings.read(Keys::Snapshot, QStringLiteral("<absent>")); }
    QStringList recordedPaths() {
        // A separate ScriptedUi is used so reading the snapshot back neither adds to wf.ui's yield
        // count nor fires its onYield hook.
        ScriptedUi quiet;
        const QString text = UnscrambleText(quiet, storedSnapshot(), SnapshotKey);
        // An empty text gives an empty list rather than one empty path, as splitting an empty
        // string would.
        return text.isEmpty() ? QStringList() : text.split(u'|');
    }
    void restart() {
        // The old form is destroyed before load so the restart builds a fresh window against the
        // same settings and files.
        wf.form.reset();
        wf.load();
    }
    void clickLoad(Ui::Answer answer = Ui::Answer::No) {
        // The answer is queued before the click because the question box takes its reply from
        // ui.answers while the click runs.
        wf.ui.answers.push_back(answer);
        wf.form->PushButton9->click();
    }
};

TEST_F(SamplesWindow, FirstStartRecordsEveryFileInListingOrder) {
    addSamples({QStringLiteral("b.csv"), QStringLiteral("A.txt"), QStringLiteral(".hidden"),
                QStringLiteral(u"\u0141\u00f3d\u017a notes.md"), QStringLiteral("c")});
    QDir(samples()).mkdir(QStringLiteral("sub"));
    wf.load();
    // The expected order puts .hidden first and A.txt before b.csv. So hidden files are recorded,
    // ordering ignores letter case, and the sub folder is left out.
    EXPECT_EQ(recordedPaths(), QStringList({sample(QStringLiteral(".hidden")), sample(QStringLiteral("A.txt")),
                                            sample(QStringLiteral("b.csv")), sample(QStringLiteral("c")),
                                            sample(QStringLiteral(u"\u0141\u00f3d\u017a notes.md"))}));
    EXPECT_FALSE(storedSnapshot().contains(QStringLiteral("Samples"))); // stored scrambled
    EXPECT_TRUE(wf.ui.boxes.empty());
}

TEST_F(SamplesWindow, LaterStartKeepsTheStoredSnapshot) {
    addSamples({QStringLiteral("a.txt")});
    wf.settings.values[Keys::Snapshot] = QStringLiteral("earlier");
    wf.load();
    // A stored snapshot, even one that is not valid scrambled text, is left as it is at later
    // starts.
    EXPECT_EQ(storedSnapshot(), QStringLiteral("earlier"));
    EXPECT_FALSE(wf.settings.writes.contains(Keys::Snapshot));
}

TEST_F(SamplesWindow, EmptyOrMissingFolderStoresEmptyTextAndIsRecordedAtTheNextStart) {
    for (const bool folderExists : {false, true}) {
        SCOPED_TRACE(folderExists ? "empty folder" : "no folder");
        QDir(samples()).removeRecursively();
        wf.settings.values.clear();
        if (folderExists)
            QDir().mkpath(samples());
        wf.load();
        // Whether the folder is missing or empty, an empty text is stored and no box is shown.
        EXPECT_EQ(storedSnapshot(), QString());
        EXPECT_TRUE(wf.ui.boxes.empty());

        addSamples({QStringLiteral("late.txt")});
        restart();
        // An empty stored snapshot does not block recording: the next start replaces it, unlike
        // the non-empty one in LaterStartKeepsTheStoredSnapshot.
        EXPECT_EQ(recordedPaths(), QStringList({sample(QStringLiteral("late.txt"))}));
    }
}

TEST_F(SamplesWindow, ButtonTwiceAddsTheSamplesOnceAndAsksEachTime) {
    const QString odd = QStringLiteral(u"Za\u017c\u00f3\u0142\u0107 \u2603 \u65e5.txt"); // outside windows-1252
    addSamples({QStringLiteral("notes.md"), odd, QStringLiteral("list.csv")});
    wf.load();
    clickLoad();
    clickLoad();
    const QStringList expected = {sample(QStringLiteral("list.csv")), sample(QStringLiteral("notes.md")), sample(odd)};
    // The second click adds nothing new, and the name outside windows-1252 survives the round trip
    // through the snapshot.
    EXPECT_EQ(wf.ws().fileList.texts(), expected);
    EXPECT_EQ(wf.ws().combinedList.texts(), expected);
    ASSERT_EQ(wf.ui.boxes.size(), 2u);
    for (const ScriptedUi::Box& box : wf.ui.boxes) {
        EXPECT_EQ(box.text, Question);
        EXPECT_EQ(box.title, QStringLiteral("Quillory"));
        EXPECT_EQ(box.buttons, Ui::Buttons::YesNo);
        EXPECT_EQ(box.icon, Ui::Icon::None);
    }
    EXPECT_TRUE(wf.shell.openedFolders.isEmpty());
}

TEST_F(SamplesWindow, OnlyRecordedSamplesThatStillExistAreAddedAfterEntriesAlreadyThere) {
    addSamples({QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")});
    wf.load();
    QFile::remove(sample(QStringLiteral("b.txt")));
    addSamples({QStringLiteral("d.txt")}); // came after the first start: never recorded
    wf.ws().fileList.append(sample(QStringLiteral("c.txt")));
    clickLoad();
    EXPECT_EQ(wf.ws().fileList.texts(),
              QStringList({sample(QStringLiteral("c.txt")), sample(QStringLiteral("a.txt"))}));
    EXPECT_EQ(wf.ui.boxTexts(), QStringList({Question})); // the missing file is skipped silently
}

TEST_F(SamplesWindow, EmptyOrAbsentSnapshotAddsNothingButStillAsks) {
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "empty snapshot" : "no snapshot");
        wf.settings.values.clear();
        wf.ui.boxes.clear();
        if (stored)
            wf.settings.values[Keys::Snapshot] = QString();
        // make builds the window without running start-up, so the snapshot stays absent or empty
        // even though a.txt exists.
        wf.make(); // no start-up, so nothing is recorded
        addSamples({QStringLiteral("a.txt")});
        clickLoad();
        EXPECT_EQ(wf.ws().fileList.count(), 0);
        EXPECT_EQ(wf.ui.boxTexts(), QStringList({Question}));
    }
}

TEST_F(SamplesWindow, YesOpensTheSamplesFolderAndNoDoesNot) {
    addSamples({QStringLiteral("a.txt")});
    wf.load();
    clickLoad(Ui::Answer::No);
    EXPECT_TRUE(wf.shell.openedFolders.isEmpty());
    clickLoad(Ui::Answer::Yes);
    // The folder is opened with a trailing slash, and only through openedFolders, never as a URL.
    EXPECT_EQ(wf.shell.openedFolders, QStringList({wf.programFolder() + QStringLiteral("/Samples/")}));
    EXPECT_TRUE(wf.shell.openedUrls.isEmpty());
}

TEST_F(SamplesWindow, YesWithoutAFileManagerSaysWhereTheSamplesAre) {
    addSamples({QStringLiteral("a.txt")});
    wf.shell.fileManager = false;
    wf.load();
    clickLoad(Ui::Answer::No);
    EXPECT_EQ(wf.ui.boxTexts(), QStringList({Question}));
    wf.ui.boxes.clear();

    clickLoad(Ui::Answer::Yes);
    ASSERT_EQ(wf.ui.boxes.size(), 2u);
    EXPECT_EQ(wf.ui.boxes[0].text, Question);
    const ScriptedUi::Box& box = wf.ui.boxes[1];
    // The text uses "\r\n" before the folder path, which is the same path samples() returns,
    // without a trailing slash.
    EXPECT_EQ(box.text, QStringLiteral("No file manager is set up to open folders. The sample files are in this "
                                       "folder:\r\n") +
                            samples());
    EXPECT_EQ(box.title, QStringLiteral("Quillory"));
    EXPECT_EQ(box.buttons, Ui::Buttons::Ok);
    EXPECT_EQ(box.icon, Ui::Icon::None);
    EXPECT_TRUE(wf.shell.openedFolders.isEmpty());
    // The samples are in the list all the same.
    EXPECT_EQ(wf.ws().combinedList.texts(), QStringList({sample(QStringLiteral("a.txt"))}));
}

TEST_F(SamplesWindow, FailureWhileLoadingShowsTheBoxAndStillRebuilds) {
    addSamples({QStringLiteral("a.txt")});
    wf.load();
    bool failed = false;
    // std::exchange returns false only on the first box, the question, so exactly that box throws.
    // The error box that follows is shown normally.
    wf.ui.onBox = [&](const ScriptedUi::Box&) {
        if (!std::exchange(failed, true))
            throw AppError(QStringLiteral("Out of memory"), 7);
    };
    wf.form->PushButton9->click();
    ASSERT_EQ(wf.ui.boxes.size(), 2u);
    EXPECT_EQ(wf.ui.boxes[1].text,
              QStringLiteral("Out of memory\r\nin Quillory2021/08/31.Form1.PushButton9_Click at line 100\r\r"
                             "Please email screenshot of this message to support@quillory.example"));
    EXPECT_EQ(wf.ui.boxes[1].title, QStringLiteral("Application Error"));
    // The combined list still holds the sample, so the rebuild runs after the error box.
    EXPECT_EQ(wf.ws().combinedList.texts(), QStringList({sample(QStringLiteral("a.txt"))}));
}

TEST_F(SamplesWindow, ClickDuringTheUnscramblingStillAddsEachSampleOnce) {
    addSamples({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
    wf.load();
    const int before = wf.ui.yields;
    // Once the yield count passes before + 2, the hook clicks once more from inside the first
    // click's unscrambling. The flag stops further clicks.
    wf.ui.onYield = [&, clicked = false](int n) mutable {
        if (n > before + 2 && !std::exchange(clicked, true))
            clickLoad();
    };
    clickLoad();
    EXPECT_EQ(wf.ws().fileList.texts(),
              QStringList({sample(QStringLiteral("a.txt")), sample(QStringLiteral("b.txt"))}));
    EXPECT_EQ(wf.ws().combinedList.texts(), wf.ws().fileList.texts());
    EXPECT_EQ(wf.ui.boxTexts(), QStringList({Question, Question}));
}

} // namespace
