#include "core/error_trap.h"
#include "export/export_frame.h"
#include "folders/combined_list.h"
#include "platform/app_error.h"
#include "platform/posix_file_system.h"
#include "test_files.h"
#include "window_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <variant>

#include <QFile>
#include <QFileInfo>

using namespace quillory;

namespace {

// A format that records its steps, so the frame's order and its failure handling show.
struct ExportFrame : ::testing::Test {
    WindowFixture fx;
    QStringList steps;

    void SetUp() override {
        fx.load();
        fx.ui.boxes.clear();
    }
    QString file(const QString& name, const QByteArray& data) {
        QFile f(fx.dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return f.fileName();
    }
    ExportFormat recording() {
        ExportFormat format;
        format.filter = QStringLiteral("RTF Files (*.rtf)|*.rtf|");
        format.procedure = QStringLiteral("PushButton5_Click");
        format.documentStart = [this](const QString& target) { steps << "start " + target; };
        format.entryHeader = [this](const QString&, const ExportEntry& e) {
            steps << QStringLiteral("header %1 %2").arg(e.index).arg(e.displayName);
        };
        format.contentsChunk = [this](const QString&, const ExportEntry& e, const QByteArray& chunk) {
            steps << QStringLiteral("chunk %1 %2").arg(e.index).arg(QString::fromLatin1(chunk));
        };
        format.endOfContents = [this](const QString&, const ExportEntry& e) {
            steps << QStringLiteral("end contents %1").arg(e.index);
        };
        format.endOfEntry = [this](const QString&, const ExportEntry& e) {
            steps << QStringLiteral("end entry %1").arg(e.index);
        };
        format.save = [this](const QString& target) { steps << "save " + target; };
        return format;
    }
};

TEST_F(ExportFrame, RunsTheFormatStepsInOrderForEveryEntry) {
    fx.ws().fileList.appendMany({file(QStringLiteral("a.txt"), "abc"), file(QStringLiteral("b.txt"), "")});
    CorrelateListviewsWrapper(fx.ws());
    fx.ws().pathSelected = false;
    fx.ws().nameOnlySelected = true;
    fx.ui.saveAnswers.push_back(QStringLiteral("/nowhere/out.rtf"));
    RunExport(fx.ws(), recording());

    EXPECT_EQ(fx.ui.dialogs.at(0).filterOrStart, QStringLiteral("RTF Files (*.rtf)|*.rtf|"));
    EXPECT_EQ(steps,
              QStringList({"start /nowhere/out.rtf", "header 1 a.txt", "chunk 1 abc", "end contents 1", "end entry 1",
                           "header 2 b.txt", "chunk 2 ", "end contents 2", "end entry 2", "save /nowhere/out.rtf"}));
    EXPECT_EQ(fx.ui.boxTexts(), QStringList({"Done."}));
}

TEST_F(ExportFrame, ChecksThatFailEndTheCommandBeforeTheDialog) {
    ExportFormat format = recording();
    format.checksBeforeDialog = [] { return false; };
    RunExport(fx.ws(), format);
    EXPECT_TRUE(fx.ui.dialogs.empty());
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_FALSE(fx.ws().exporting);
}

TEST_F(ExportFrame, FailingStepsAreReportedUnderTheExportersLocationAndTheRestRuns) {
    fx.ws().fileList.append(file(QStringLiteral("a.txt"), "abc"));
    CorrelateListviewsWrapper(fx.ws());
    ExportFormat format = recording();
    format.documentStart = [](const QString&) {
        throw AppError(QStringLiteral("ActiveX component can't create object"), 429);
    };
    format.save = [](const QString&) { throw AppError(QStringLiteral("Disk full"), 61); };
    fx.ui.saveAnswers.push_back(fx.dir.filePath(QStringLiteral("out.rtf")));
    RunExport(fx.ws(), format);

    const QString where = QStringLiteral("\r\nin Quillory2021/08/31.Form1.PushButton5_Click at line ");
    const QString request =
        QStringLiteral("\r\rPlease email screenshot of this message to ") + Defaults::SupportAddress;
    EXPECT_EQ(fx.ui.boxTexts(), QStringList({"ActiveX component can't create object" + where + "120" + request,
                                             "Disk full" + where + "150" + request, "Done."}));
    EXPECT_EQ(steps.size(), 4); // header, chunk, end of contents, end of entry
    EXPECT_FALSE(fx.ws().exporting);
    EXPECT_EQ(fx.ui.pointer(), Ui::Arrow);
}

// The one who runs an export without a person hears how it ended in place of the closing box, and
// answers the overwrite question itself; nothing is asked or shown.
TEST(ExportCallerTest, IsToldHowTheExportEnded) {
    struct Case {
        const char* name;
        int files;          // listed, each holding "abc"
        QString saveAnswer; // relative to the fixture's folder; empty: the dialog is cancelled
        bool targetExists;
        bool replace;
        int stopAtYield;  // 0: no stop
        bool callerStops; // the stop is the caller's answer, not the window's Stop
        ExportResult expected;
        QByteArray target; // the target's bytes after the command, "<missing>" for none
    };
    const std::vector<Case> cases = {
        {"done", 2, "out.txt", false, false, 0, false, {ExportOutcome::Done, 2, 2}, "saved"},
        {"replaced", 1, "out.txt", true, true, 0, false, {ExportOutcome::Done, 1, 1}, "saved"},
        {"kept", 1, "out.txt", true, false, 0, false, {ExportOutcome::TargetKept, 0, 0}, "old"},
        {"cancelled", 1, "", false, false, 0, false, {ExportOutcome::Cancelled, 0, 0}, "<missing>"},
        {"empty list", 0, "out.txt", false, false, 0, false, {ExportOutcome::NothingToExport, 0, 0}, "<missing>"},
        // Yields 1 to 3 belong to the first entry; the fourth is the second entry's first.
        {"stopped", 3, "out.txt", false, false, 4, false, {ExportOutcome::Stopped, 1, 3}, "saved"},
        {"stopped by the caller", 3, "out.txt", false, false, 4, true, {ExportOutcome::Stopped, 1, 3}, "saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowFixture fx;
        fx.load();
        fx.ui.boxes.clear();
        Workspace& ws = fx.ws();
        for (int i = 0; i < c.files; ++i) {
            const QString name = fx.dir.filePath(QStringLiteral("in%1.txt").arg(i));
            WriteTestFile(name, "abc");
            ws.fileList.append(name);
        }
        CorrelateListviewsWrapper(ws);
        const QString target = fx.dir.filePath(QStringLiteral("out.txt"));
        if (c.targetExists)
            WriteTestFile(target, "old");
        fx.ui.saveAnswers.push_back(c.saveAnswer.isEmpty() ? QString() : fx.dir.filePath(c.saveAnswer));
        bool callerStop = false;
        if (c.stopAtYield)
            fx.ui.onYield = [&](int n) {
                if (n == c.stopAtYield && c.callerStops)
                    callerStop = true;
                else if (n == c.stopAtYield)
                    ws.exportStop = Workspace::ExportStop::Stop;
            };
        ExportFormat format;
        format.procedure = QStringLiteral("PushButton7_Click");
        format.save = [](const QString& to) { WriteTestFile(to, "saved"); };
        std::vector<ExportResult> told;
        ExportCaller caller;
        caller.replaceTarget = [&c](const QString&) { return c.replace; };
        caller.stopAsked = [&callerStop] { return callerStop; };
        caller.finished = [&told](const ExportResult& result) { told.push_back(result); };
        RunExport(ws, format, caller);

        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].outcome, c.expected.outcome);
        EXPECT_EQ(told[0].begun, c.expected.begun);
        EXPECT_EQ(told[0].count, c.expected.count);
        EXPECT_EQ(fx.ui.boxTexts(), QStringList());
        EXPECT_EQ(ReadTestFile(target), c.target);
        EXPECT_FALSE(ws.exporting);
    }
}

// What a caller that renders the export itself is told, one line per fact, its paths relative to
// `dir`.
QString FactLine(const ExportFact& fact, const QString& dir) {
    const auto name = [&dir](QString path) { return path.replace(dir + u'/', QString()); };
    if (const auto* progress = std::get_if<ExportProgress>(&fact))
        return QStringLiteral("progress %1 of %2").arg(progress->position).arg(progress->count);
    if (const auto* begun = std::get_if<ExportEntryBegun>(&fact))
        return QStringLiteral("begun %1 of %2: %3 as %4")
            .arg(begun->position)
            .arg(begun->count)
            .arg(name(begun->path), name(begun->displayName));
    if (const auto* failure = std::get_if<ExportFailure>(&fact)) {
        const QString during = failure->during == ExportFailure::While::ReadingEntry   ? QStringLiteral("reading ")
                               : failure->during == ExportFailure::While::WritingEntry ? QStringLiteral("writing ")
                                                                                       : QStringLiteral("exporting");
        return QStringLiteral("failed %1%2: %3 at %4")
            .arg(during, name(failure->path), failure->report.description)
            .arg(failure->report.line);
    }
    const auto& end = std::get<ExportEnded>(fact);
    return QStringLiteral("ended %1 of %2 begun, stopped: %3, into %4")
        .arg(end.result.begun)
        .arg(end.result.count)
        .arg(end.result.outcome == ExportOutcome::Stopped ? QStringLiteral("yes") : QStringLiteral("no"),
             name(end.target));
}

// The caller hears each entry begin at its place in the list (the target itself, listed, begins
// none), which entry a failure was reading or writing, failures of the format's own traps, and
// where a stop ended it; the window shows none of it.
TEST_F(ExportFrame, TellsTheCallerEachEntryEachFailureAndTheEnd) {
    const QString target = file(QStringLiteral("out.rtf"), "old");
    fx.ws().fileList.appendMany({file(QStringLiteral("a.txt"), "aaa"), fx.dir.filePath(QStringLiteral("gone.txt")),
                                 target, file(QStringLiteral("c.txt"), "ccc"), file(QStringLiteral("d.txt"), "ddd")});
    CorrelateListviewsWrapper(fx.ws());
    fx.ws().pathSelected = false;
    fx.ws().nameOnlySelected = true;
    fx.ui.saveAnswers.push_back(target);
    ExportFormat format = recording();
    format.contentsChunk = [](const QString&, const ExportEntry& e, const QByteArray&) {
        if (e.path.endsWith(QLatin1String("c.txt")))
            throw AppError(QStringLiteral("Disk full"), 61);
    };
    // A step with a trap of its own, as the office formats have.
    format.save = [this](const QString&) {
        Trap trap(fx.ws().errorBox(), ErrorLocation(QStringLiteral("Form1"), QStringLiteral("PushButton5_Click")));
        trap(ExportLine::Save, [] { throw AppError(QStringLiteral("Path not found"), 76); });
    };
    QStringList told;
    bool stop = false;
    ExportCaller caller;
    caller.replaceTarget = [](const QString&) { return true; };
    caller.stopAsked = [&stop] { return stop; };
    caller.told = [&](const ExportFact& fact) {
        told << FactLine(fact, fx.dir.path());
        // Asked for once the fourth entry has begun: it is written whole, the fifth is left out.
        if (const auto* begun = std::get_if<ExportEntryBegun>(&fact))
            stop = begun->position == 4;
    };
    RunExport(fx.ws(), format, caller);

    EXPECT_EQ(told, QStringList({
                        "progress 1 of 5",
                        "begun 1 of 5: a.txt as a.txt",
                        "progress 2 of 5",
                        "begun 2 of 5: gone.txt as gone.txt",
                        "failed reading gone.txt: File not found at 140",
                        "progress 4 of 5",
                        "begun 4 of 5: c.txt as c.txt",
                        "failed writing c.txt: Disk full at 142",
                        "failed exporting: Path not found at 150",
                        "progress 0 of 5",
                        "ended 3 of 5 begun, stopped: yes, into out.rtf",
                    }));
    EXPECT_EQ(steps,
              QStringList({"start " + target, "header 1 a.txt", "end contents 1", "end entry 1", "header 2 gone.txt",
                           "end contents 2", "end entry 2", "header 4 c.txt", "end contents 4", "end entry 4"}));
    EXPECT_TRUE(fx.ui.boxes.empty());
    EXPECT_TRUE(fx.ui.progressTexts.isEmpty());
    EXPECT_FALSE(fx.ws().exporting);
}

// A file system whose one target can be written only where it is (its folder takes no new file),
// and that records what the export allowed.
class InPlaceOnlyFileSystem : public PosixFileSystem {
public:
    QString onlyInPlace;
    QStringList allowed; // "+path" when allowed, "-path" when taken back

    bool writableOnlyInPlace(const QString& target) override { return target == onlyInPlace; }
    void allowWritingInPlace(const QString& target, bool allow) override { allowed << (allow ? u'+' : u'-') + target; }
};

// Such a target is written only when the person says Yes to a warning whose default is No: a
// failure part-way would leave it cut short. No ends the command with nothing written.
TEST(ExportInPlace, IsAskedWithNoAsTheDefaultAndAllowedOnlyForTheExport) {
    for (const Ui::Answer answer : {Ui::Answer::No, Ui::Answer::Yes}) {
        const bool yes = answer == Ui::Answer::Yes;
        SCOPED_TRACE(yes ? "yes" : "no");
        InPlaceOnlyFileSystem fs;
        WindowFixture fx;
        fx.fs = &fs;
        fx.load();
        fx.ui.boxes.clear();
        const QString input = WriteTestFile(fx.dir.filePath(QStringLiteral("a.txt")), "abc");
        fx.ws().fileList.append(input);
        CorrelateListviewsWrapper(fx.ws());
        const QString target = WriteTestFile(fx.dir.filePath(QStringLiteral("out.txt")), "old");
        fs.onlyInPlace = target;
        fx.ui.saveAnswers.push_back(target);
        fx.ui.answers = {Ui::Answer::Yes, answer}; // replace it; write it in place
        QStringList steps;
        ExportFormat format;
        format.procedure = QStringLiteral("PushButton7_Click");
        format.entryHeader = [&](const QString&, const ExportEntry& e) {
            steps << QStringLiteral("header %1 allowed %2").arg(e.displayName, fs.allowed.join(u' '));
        };
        RunExport(fx.ws(), format);

        ASSERT_EQ(fx.ui.boxes.size(), yes ? 3u : 2u);
        const ScriptedUi::Box& question = fx.ui.boxes[1];
        EXPECT_EQ(question.text,
                  target + QStringLiteral(" cannot be replaced safely: its folder takes no new file, so the export "
                                          "would write into it directly, and a failure or a stop part-way would "
                                          "leave it cut short.\r\n\r\nWrite into it directly?"));
        EXPECT_EQ(question.buttons, Ui::Buttons::YesNoDefaultNo);
        EXPECT_EQ(question.icon, Ui::Icon::Warning);
        if (yes) {
            EXPECT_EQ(steps, QStringList{QStringLiteral("header ") + input + QStringLiteral(" allowed +") + target});
            EXPECT_EQ(fs.allowed, QStringList({u'+' + target, u'-' + target}));
            EXPECT_EQ(fx.ui.boxes[2].text, QStringLiteral("Done."));
        } else {
            EXPECT_TRUE(steps.isEmpty());
            EXPECT_TRUE(fs.allowed.isEmpty());
        }
        EXPECT_FALSE(fx.ws().exporting);
    }
}

// The export's own target is left out by the file it is, decided before its first step: a link and
// a hard link to it are no entries, and the frame and the format see the same ones left out.
TEST(ExportTargetEntries, AreTheTargetByAnyPathDecidedBeforeTheFirstStep) {
    WindowFixture fx;
    fx.load();
    fx.ui.boxes.clear();
    Workspace& ws = fx.ws();
    const QString a = WriteTestFile(fx.dir.filePath(QStringLiteral("a.txt")), "abc");
    const QString target = WriteTestFile(fx.dir.filePath(QStringLiteral("out.txt")), "old");
    const QString link = fx.dir.filePath(QStringLiteral("link.txt"));
    const QString hard = fx.dir.filePath(QStringLiteral("hard.txt"));
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(hard).constData()), 0);
    ws.fileList.appendMany({a, hard, link, target});
    CorrelateListviewsWrapper(ws);
    fx.ui.saveAnswers.push_back(link); // the target named through its link
    fx.ui.answers = {Ui::Answer::Yes};
    QStringList steps;
    ExportFormat format;
    format.procedure = QStringLiteral("PushButton7_Click");
    format.documentStart = [&](const QString& to) {
        QStringList left;
        for (const QString& path : ws.combinedList.texts())
            if (IsExportTarget(ws, path, to))
                left << QFileInfo(path).fileName();
        steps << QStringLiteral("start, left out: ") + left.join(u' ');
    };
    format.entryHeader = [&](const QString&, const ExportEntry& e) { steps << QFileInfo(e.path).fileName(); };
    RunExport(ws, format);
    EXPECT_EQ(steps, QStringList({QStringLiteral("start, left out: hard.txt link.txt out.txt"), "a.txt"}));
    EXPECT_TRUE(ws.exportTargetPaths.isEmpty()); // only while the export runs
}

} // namespace
