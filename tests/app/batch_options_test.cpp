/*
 * Tests the batch command line: `ParsedWith` wraps options in a full argument list for
 * `ParseBatchOptions`, and `Changed` reports the resulting listing options that differ from their
 * defaults. The table from `ListingOptionSpecs` drives both the parse tests and the help tests.
 * For the help tests, each option is tried with every format name from `FormatNames` to learn
 * which formats take it. The synopsis and help lines are then rebuilt from that and searched for.
 * The last test runs the real binary to PDF and HTML and checks where tabs stop.
 */
#include "app/batch_formats.h"
#include "app/batch_options.h"
#include "platform/listing_options.h"
#include "program_environment.h"
#include "read_back.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace quillory;

namespace {

// Where an option's help begins in the option list.
constexpr qsizetype HelpColumn = 29;

// The command line with an output and an item after `options`, parsed.
QString ParsedWith(const QStringList& options, BatchOptions& into) {
    // The output and item come after `options`, so an option that wants a value but ends `options`
    // takes "--output" as its value. That is why "--paper" alone fails with "not --output". The
    // result is empty on success and the error message otherwise.
    return ParseBatchOptions(QStringList{"quillory"} + options + QStringList{"--output", "x.out", "one.txt"}, into);
}

// The listing options that differ from their defaults, as "--paper=Letter --toc=1".
QString Changed(const ListingOptions& options) {
    // Comparison is by the text `spec.stored` gives, against a default-constructed set. The result
    // follows the order of `ListingOptionSpecs`, not the command line: "--pages-per-sheet 2
    // --landscape" gives "--landscape=1 --pages-per-sheet=2".
    const ListingOptions defaults;
    QStringList changed;
    for (const ListingOptionSpec& spec : ListingOptionSpecs())
        if (spec.stored(options) != spec.stored(defaults))
            changed << QLatin1String(spec.name) + u'=' + spec.stored(options);
    return changed.join(u' ');
}

// A sound value for the option on the command line; none for a flag.
QStringList SoundValue(const ListingOptionSpec& spec) {
    // The value is picked so that a refusal can only be about the format. A flag takes no value. A
    // choice takes its first choice that has a word. A number takes `spec.max`, the top of its
    // range, which the cases below accept for --font-size 36 and --tab-width 16. A choice with no
    // word falls through to the empty list.
    switch (spec.kind) {
    case ListingOptionSpec::Kind::Flag:
        return {};
    case ListingOptionSpec::Kind::Choice:
        for (const ListingOptionSpec::Choice& choice : spec.choices)
            if (choice.word)
                return {QLatin1String(choice.word)};
        break;
    case ListingOptionSpec::Kind::Number:
        return {QString::number(spec.max)};
    }
    return {};
}

QStringList FormatNames() {
    // Both separators are "|", so splitting on '|' yields each format name on its own, as in
    // "text|rtf|word|excel|pdf|markdown|html".
    return AllBatchFormatNames("|", "|").split(u'|');
}

// Choice values are stored in one spelling ("LETTER" and "letter" both give Letter, "a4" gives
// A4). Flags store as 1. When an option is given twice, the last value counts: "--paper=a4 --paper
// letter" ends as Letter.
TEST(BatchOptions, ListingOptionsSetWhatTheListingShows) {
    struct Case {
        QStringList args;
        QString changed; // as Changed() spells it
    };
    const std::vector<Case> cases = {
        {{"--export", "pdf"}, ""},
        {{"--export", "pdf", "--paper", "LETTER"}, "--paper=Letter"},
        {{"--export", "pdf", "--paper=a4", "--paper", "letter"}, "--paper=Letter"},
        {{"--export", "pdf", "--pages-per-sheet", "2", "--landscape"}, "--landscape=1 --pages-per-sheet=2"},
        {{"--export", "pdf", "--font-size", "4"}, "--font-size=4"},
        {{"--export", "pdf", "--font-size=36"}, "--font-size=36"},
        {{"--export", "pdf", "--font-size", "10.5"}, "--font-size=10.5"},
        {{"--export", "pdf", "--tree", "--page-per-file", "--line-numbers", "--paper", "a4", "--pages-per-sheet", "4",
          "--highlight", "--toc"},
         "--tree=1 --page-per-file=1 --line-numbers=1 --paper=A4 --pages-per-sheet=4 --highlight=1 "
         "--toc=1"},
        {{"--export", "html", "--line-numbers", "--highlight", "--page-per-file", "--tree"},
         "--tree=1 --page-per-file=1 --line-numbers=1 --highlight=1"},
        {{"--export", "text", "--tree"}, "--tree=1"},
        {{"--export", "markdown", "--tree"}, "--tree=1"},
        {{"--export", "pdf", "--tab-width", "4"}, "--tab-width=4"},
        {{"--export", "html", "--tab-width=1"}, "--tab-width=1"},
        {{"--export", "pdf", "--tab-width", "16"}, "--tab-width=16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        BatchOptions options;
        // An empty string means the whole command line parsed.
        EXPECT_EQ(ParsedWith(c.args, options), QString());
        EXPECT_EQ(Changed(options.listing), c.changed);
    }
}

// With two refused options, the error names --page-per-file though --line-numbers came first,
// matching the spec order that `Changed` shows. Numbers and choices must match exactly: "02" and
// an empty paper are refused, and so are "nan" and "3.5".
TEST(BatchOptions, ListingOptionsAreRefusedForOtherFormatsAndForUnsoundValues) {
    struct Case {
        QStringList args;
        QString error;
    };
    const std::vector<Case> cases = {
        {{"--export", "text", "--page-per-file"}, "--page-per-file is for --export pdf, html only"},
        {{"--export", "markdown", "--line-numbers"}, "--line-numbers is for --export pdf, html only"},
        {{"--export", "rtf", "--line-numbers", "--page-per-file"}, "--page-per-file is for --export pdf, html only"},
        {{"--export", "pdf", "--page-per-file=yes"}, "--page-per-file takes no value"},
        {{"--export", "excel", "--landscape"}, "--landscape is for --export pdf only"},
        {{"--export", "text", "--highlight"}, "--highlight is for --export pdf, html only"},
        {{"--export", "markdown", "--toc"}, "--toc is for --export pdf only"},
        {{"--export", "pdf", "--toc=yes"}, "--toc takes no value"},
        {{"--export", "word", "--pages-per-sheet", "2"}, "--pages-per-sheet is for --export pdf only"},
        {{"--export", "pdf", "--pages-per-sheet", "3"}, "--pages-per-sheet takes 1, 2 or 4, not 3"},
        {{"--export", "pdf", "--pages-per-sheet", "02"}, "--pages-per-sheet takes 1, 2 or 4, not 02"},
        {{"--export", "pdf", "--paper", "a3"}, "--paper takes a4 or letter, not a3"},
        {{"--export", "pdf", "--paper", ""}, "--paper takes a4 or letter, not "},
        {{"--export", "pdf", "--font-size", "99"}, "--font-size takes a size in points from 4 to 36, not 99"},
        {{"--export", "pdf", "--font-size=3.5"}, "--font-size takes a size in points from 4 to 36, not 3.5"},
        {{"--export", "pdf", "--font-size", "big"}, "--font-size takes a size in points from 4 to 36, not big"},
        {{"--export", "pdf", "--font-size", "nan"}, "--font-size takes a size in points from 4 to 36, not nan"},
        {{"--export", "rtf", "--tree"}, "--tree is for --export text, pdf, markdown, html only"},
        {{"--export", "excel", "--tree"}, "--tree is for --export text, pdf, markdown, html only"},
        {{"--export", "html", "--paper", "a4"}, "--paper is for --export pdf only"},
        {{"--export", "html", "--toc"}, "--toc is for --export pdf only"},
        {{"--export", "pdf", "--paper"}, "--paper takes a4 or letter, not --output"},
        {{"--export", "pdf", "--tab-width", "0"}, "--tab-width takes a width in columns from 1 to 16, not 0"},
        {{"--export", "pdf", "--tab-width", "17"}, "--tab-width takes a width in columns from 1 to 16, not 17"},
        {{"--export", "html", "--tab-width=2.5"}, "--tab-width takes a width in columns from 1 to 16, not 2.5"},
        {{"--export", "markdown", "--tab-width", "4"}, "--tab-width is for --export pdf, html only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        BatchOptions options;
        // Only the message is compared; what `options` holds after a refusal is not checked.
        EXPECT_EQ(ParsedWith(c.args, options), c.error);
    }
}

// Every listing option shows in the usage and in the option list with its help, and the formats
// its help names are those that take it.
TEST(BatchOptions, TheHelpNamesEveryListingOptionAndTheFormatsThatTakeIt) {
    // `simplified()` turns line breaks and indentation into single spaces, so a bracketed option
    // the usage wraps still reads as "[--name VALUE]".
    const QString usage = BatchSynopsis().simplified();
    const QString help = BatchHelp();
    for (const ListingOptionSpec& spec : ListingOptionSpecs()) {
        const QString name = QLatin1String(spec.name);
        SCOPED_TRACE(name.toStdString());
        const QString word = spec.valueName ? name + u' ' + QLatin1String(spec.valueName) : name;
        EXPECT_TRUE(usage.contains(u'[' + word + u']')) << usage.toStdString();

        QStringList taking;
        for (const QString& format : FormatNames()) {
            BatchOptions options;
            // A format takes the option when the parse gives no error. `SoundValue` supplies a
            // value the option accepts, so only the format can cause a refusal.
            if (ParsedWith(QStringList{"--export", format, name} + SoundValue(spec), options).isEmpty())
                taking << format;
        }
        // An option no format takes would build a help line with an empty format list.
        EXPECT_FALSE(taking.isEmpty());
        QString line = QStringLiteral("  ") + word;
        // The names are padded to `HelpColumn`, with at least two spaces. "  --toc" is 7 wide, so
        // 22 spaces follow; a 30-wide name gets just 2. The formats come next, as "pdf, html only:
        // ", then the help, with each of its line breaks followed by 29 spaces.
        line += QString(std::max<qsizetype>(2, HelpColumn - line.size()), u' ') + taking.join(QStringLiteral(", ")) +
                QStringLiteral(" only: ") +
                QString::fromLatin1(spec.help).replace(u'\n', u'\n' + QString(HelpColumn, u' ')) + u'\n';
        // The leading '\n' makes the line match only from the start of a help line.
        EXPECT_TRUE(help.contains(u'\n' + line)) << line.toStdString() << help.toStdString();
    }
}

// The usage as a person reads it: no line wider than 110 characters, and the options it names in
// the order of the option list, in which every help starts in one column.
TEST(BatchOptions, TheUsageAndTheOptionListNameTheSameOptionsInColumns) {
    const QString usage = BatchSynopsis();
    const QStringList usageLines = usage.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(usageLines.size(), 2);
    // The prefix "usage: quillory " is 16 characters, which is why middle lines are indented by 16
    // and later text is cut with `mid(16)`.
    EXPECT_TRUE(usageLines.first().startsWith(
        QStringLiteral("usage: quillory --export text|rtf|word|excel|pdf|markdown|html --output PATH ")));
    EXPECT_EQ(usageLines.last(), QStringLiteral("   or: quillory [QT-OPTION]... [ITEM]... [-- ITEM...]"));
    for (const QString& line : usageLines.mid(1, usageLines.size() - 2))
        EXPECT_TRUE(line.startsWith(QString(16, u' ') + u'[')) << line.toStdString();
    for (const QString& line : usageLines)
        EXPECT_LE(line.size(), 110) << line.toStdString();
    // A line breaks only where the next word would have made it too wide.
    const QRegularExpression firstWord(QStringLiteral("^(\\[[^\\]]*\\](\\.\\.\\.)?|\\S+)"));
    // `i + 2 < size` stops before the last pair, because the "   or:" line starts a new form
    // rather than continuing the wrapped one.
    for (qsizetype i = 0; i + 2 < usageLines.size(); ++i) {
        const QString nextWord = firstWord.match(usageLines[i + 1].trimmed()).captured(1);
        // The wrapping is greedy: a line plus one space plus the next line's first word must
        // exceed 110.
        EXPECT_GT(usageLines[i].size() + 1 + nextWord.size(), 110) << usageLines[i].toStdString();
    }

    const QString help = BatchHelp();
    ASSERT_TRUE(help.startsWith(usage + u'\n'));
    QStringList listed; // the options of the list, in its order
    // A name counts only after the line start, whitespace or '[', so a hyphen inside a word such
    // as "QT-OPTION" is not read as an option.
    const QRegularExpression optionName(QStringLiteral("(^|[\\s\\[])(--?[a-z][a-z-]*)"));
    for (const QString& line : help.split(u'\n')) {
        if (!line.startsWith(QStringLiteral("  -")))
            continue;
        // The names end at the first double space after the indent; -1 means the line holds names
        // only.
        const qsizetype namesEnd = line.indexOf(QStringLiteral("  "), 2);
        if (namesEnd > 0) {
            // The help starts in its column, or two spaces after names that reach it.
            const qsizetype helpStart = line.indexOf(QRegularExpression(QStringLiteral("\\S")), namesEnd);
            // For example, names ending at 12 put the help at 29, and names ending at 30 put it at
            // 32.
            EXPECT_EQ(helpStart, std::max<qsizetype>(HelpColumn, namesEnd + 2)) << line.toStdString();
        }
        // With no double space, `mid(2, -1)` takes the rest of the line.
        auto names = optionName.globalMatch(line.mid(2, namesEnd > 0 ? namesEnd - 2 : -1));
        while (names.hasNext())
            listed << names.next().captured(2);
    }
    // Lines that go on from an option's help start in its column.
    for (const QString& line : help.split(u'\n')) {
        // A continuation line must have exactly `HelpColumn` spaces before its text, never more.
        if (line.startsWith(QString(HelpColumn, u' '))) {
            EXPECT_NE(line.at(HelpColumn), u' ') << line.toStdString();
        }
    }

    QStringList inUsage;
    // Only the usage before the "   or:" line is read. `mid(16)` drops the first line's "usage:
    // quillory " so that "quillory" is not matched.
    auto words = optionName.globalMatch(usage.section(QStringLiteral("\n   or:"), 0, 0).mid(16));
    while (words.hasNext())
        inUsage << words.next().captured(2);
    // `removeDuplicates` keeps first occurrences, so the order of first mention is compared.
    inUsage.removeDuplicates();
    QStringList listedButHelp = listed;
    for (const char* helpOnly : {"-h", "--help", "--version"})
        listedButHelp.removeOne(QLatin1String(helpOnly));
    EXPECT_EQ(inUsage, listedButHelp);
    EXPECT_TRUE(listed.contains(QStringLiteral("--help")) && listed.contains(QStringLiteral("--version")));

    // And every option listed is one the command line takes.
    for (const QString& name : listed) {
        BatchOptions options;
        // Only an "unknown option" error fails here; other errors, such as a missing --export, are
        // expected from so short a command line.
        EXPECT_FALSE(
            ParseBatchOptions({QStringLiteral("quillory"), name}, options).startsWith(QStringLiteral("unknown option")))
            << name.toStdString();
    }
}

// The real program's PDF and HTML page with a tab width: the tabs of the contents stop where it says.
TEST(BatchOptions, TabsStopAtTheTabWidth) {
    QTemporaryDir dir;
    QTemporaryDir home;
    // Each export writes out.<format> in `dir`, which is why --overwrite is needed on the second
    // and later widths. The "--" makes the file an item even if its path starts with a dash.
    const auto exportTo = [&](const char* format, const QStringList& options, const QString& file) {
        const QString output = dir.filePath(QStringLiteral("out.") + QLatin1String(format));
        QProcess p;
        QProcessEnvironment env = ProgramEnvironment(home.path());
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUILLORY_BINARY),
                QStringList{"--export", QLatin1String(format), "--output", output, "--overwrite", "--names", "name"} +
                    options + QStringList{"--", file});
        // `-1` waits with no time limit.
        EXPECT_TRUE(p.waitForFinished(-1));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        return output;
    };
    static const QRegularExpression TabSize(QStringLiteral("tab-size: (\\d+);"));
    for (int width : {0, 1, 3, 16}) { // 0: the option not given
        SCOPED_TRACE(width);
        const QStringList options =
            width ? QStringList{QStringLiteral("--tab-width"), QString::number(width)} : QStringList();
        // Width 0 means the option is left out, and the stops are then expected every 8 columns.
        const int expected = width ? width : 8;

        // In the PDF, a tab after a letter and a tab at the start of a line reach as far as the
        // spaces that fill the columns up to the next stop.
        const int afterQ = (1 / expected + 1) * expected;
        const QString file =
            WriteTestFile(dir.filePath(QStringLiteral("tabs.txt")),
                          "Q\tK\nQ" + QByteArray(afterQ - 1, ' ') + "K\n\tV\n" + QByteArray(expected, ' ') + "V\n");
        QStringList afterLetter;
        QStringList atStart;
        // Columns are compared by `indexOf` within a row, so the text has to keep its horizontal
        // spacing.
        for (const QString& row : PdfText(exportTo("pdf", options, file), true).split(u'\n')) {
            if (row.contains(u'Q'))
                afterLetter << row;
            if (row.contains(u'V'))
                atStart << row;
        }
        // Exactly two rows may hold a Q or a V; a heading or other row holding either would break
        // the pairing of lines.
        ASSERT_EQ(afterLetter.size(), 2) << afterLetter.join(u'|').toStdString();
        ASSERT_EQ(atStart.size(), 2) << atStart.join(u'|').toStdString();
        EXPECT_EQ(afterLetter[0].indexOf(u'K'), afterLetter[1].indexOf(u'K')) << afterLetter.join(u'|').toStdString();
        EXPECT_EQ(atStart[0].indexOf(u'V'), atStart[1].indexOf(u'V')) << atStart.join(u'|').toStdString();

        // On the page, the last tab size the style gives its <pre> is the width.
        const QString html = QString::fromUtf8(ReadTestFile(exportTo("html", options, file)));
        // The text between the first "<style>" and the next "</style>".
        const QString style = html.section(QStringLiteral("<style>"), 1).section(QStringLiteral("</style>"), 0, 0);
        QString last;
        // Only the final match is kept. With no match, `last` stays empty and the comparison
        // fails.
        for (auto sizes = TabSize.globalMatch(style); sizes.hasNext();)
            last = sizes.next().captured(1);
        EXPECT_EQ(last, QString::number(expected));
    }
}

} // namespace
