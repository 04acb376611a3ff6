/*
 * Wraps GNU Source-highlight so that one line of UTF-8 bytes comes back as HighlightSpans of byte
 * offsets. An Engine holds the library's rule factory, definition manager, language map and
 * language inferrer, plus one SourceHighlighter per language loaded, and all of them format
 * through Recorder objects that write into a shared LineRecord. language picks a name from the
 * overlay, the map and the first line; startFile selects and resets the highlighter for that name;
 * spans then takes one line at a time, carrying the library's state from line to line until a
 * too-long line, an exception or the per-file work budget stops it. Calls into the library's
 * parsers all take one process-wide mutex.
 */
#include "highlight/highlighter.h"

#include "highlight/language_overlay.h"

#include <algorithm>
#include <exception>
#include <map>
#include <mutex>
#include <srchilite/formatter.h>
#include <srchilite/formattermanager.h>
#include <srchilite/langdefmanager.h>
#include <srchilite/langmap.h>
#include <srchilite/languageinfer.h>
#include <srchilite/regexrulefactory.h>
#include <srchilite/settings.h>
#include <srchilite/sourcehighlighter.h>
#include <sstream>
#include <string>

#include <QFileInfo>
#include <QHash>

namespace quillory {

namespace {

// Source-highlight's parsers of .lang files and of its map keep their state in globals: two
// highlighters on two threads read definitions one at a time.
std::mutex& ParserMutex() {
    // A function-local static is constructed once, on first use, even with several threads
    // calling.
    static std::mutex mutex;
    return mutex;
}

const std::string& DataDir() {
    // This initializer locks the mutex, which is not recursive, so DataDir must already be set up
    // before any code that holds the lock calls it. Engine's languageMap member calls DataDir
    // while it is constructed, ahead of the call that highlighterFor makes under the lock.
    static const std::string dir = [] {
        const std::scoped_lock lock(ParserMutex());
        return srchilite::Settings::retrieveDataDir();
    }();
    return dir;
}

// Source-highlight's element names and what they are in a listing. Punctuation stays plain: in
// colour on every line it is noise. Names not here (function, variable, label...) are Other.
struct ElementKind {
    const char* element;
    HighlightKind kind;
};
// Elements not listed here fall to the FormatterManager's default Recorder, which is built with
// kind Other.
constexpr ElementKind ElementKinds[] = {
    {"normal", HighlightKind::Plain},       {"symbol", HighlightKind::Plain},
    {"cbracket", HighlightKind::Plain},     {"paren", HighlightKind::Plain},
    {"keyword", HighlightKind::Keyword},    {"type", HighlightKind::Type},
    {"usertype", HighlightKind::Type},      {"classname", HighlightKind::Type},
    {"attribute", HighlightKind::Type},     {"predef_var", HighlightKind::Type},
    {"string", HighlightKind::String},      {"regexp", HighlightKind::String},
    {"specialchar", HighlightKind::String}, {"value", HighlightKind::String},
    {"comment", HighlightKind::Comment},    {"todo", HighlightKind::Comment},
    {"number", HighlightKind::Number},      {"preproc", HighlightKind::Preprocessor},
};

// The line being highlighted: each format() call is its next piece.
struct LineRecord {
    // Null while no line is in progress, so any Recorder call made outside spans() is dropped.
    HighlightSpans* spans = nullptr;
    qsizetype position = 0;
    // The body length of the line; Recorder clips every piece to it.
    qsizetype length = 0;
};

void Append(HighlightSpans& spans, qsizetype start, qsizetype length, HighlightKind kind) {
    if (length <= 0)
        return;
    // Example: {0, 3, Keyword} followed by a Keyword piece at 3 of length 2 becomes {0, 5,
    // Keyword}.
    if (!spans.isEmpty() && spans.last().kind == kind && spans.last().start + spans.last().length == start)
        spans.last().length += length;
    else
        spans.append({start, length, kind});
}

class Recorder : public srchilite::Formatter {
public:
    Recorder(LineRecord& record, HighlightKind kind) : m_record(record), m_kind(kind) {}

    void format(const std::string& text, const srchilite::FormatterParams* /*params*/) override {
        if (m_record.spans == nullptr)
            return;
        const qsizetype start = m_record.position;
        // A piece that starts at or past the body gets a length of zero or less, which Append
        // drops, but position still moves on.
        const qsizetype length = std::min<qsizetype>(static_cast<qsizetype>(text.size()), m_record.length - start);
        Append(*m_record.spans, start, length, m_kind);
        m_record.position += static_cast<qsizetype>(text.size());
    }

private:
    LineRecord& m_record;
    HighlightKind m_kind;
};

QString LanguageOfLangFile(const std::string& langFile) {
    QString language = QString::fromStdString(langFile);
    // Example: "cpp.lang" becomes "cpp", the name that isShipped and highlighterFor add ".lang"
    // back to.
    if (language.endsWith(QStringLiteral(".lang")))
        language.chop(5);
    return language;
}

} // namespace

struct Highlighter::Engine {
    srchilite::RegexRuleFactory ruleFactory;
    // Members are built in declaration order, so ruleFactory already exists when definitions takes
    // its address, and record exists when the Recorders take a reference to it.
    srchilite::LangDefManager definitions{&ruleFactory};
    srchilite::LangMap languageMap{DataDir(), "lang.map"};
    srchilite::LanguageInfer infer;
    LineRecord record;
    srchilite::FormatterManager formatters{srchilite::FormatterPtr(new Recorder(record, HighlightKind::Other))};
    // A language that failed to load keeps its null entry, so later files in it are neither parsed
    // again nor highlighted.
    std::map<QString, std::unique_ptr<srchilite::SourceHighlighter>> highlighters; // null: failed to load
    QHash<QString, bool> shipped;
    srchilite::SourceHighlighter* current = nullptr;
    // Reset by startFile, so the budget counts per file.
    qint64 work = 0;

    Engine() {
        for (const ElementKind& element : ElementKinds)
            formatters.addFormatter(element.element, srchilite::FormatterPtr(new Recorder(record, element.kind)));
    }

    // The language the map gives a file name, or a language name ("python"); empty when none.
    QString fromMap(const QString& name, bool isFileName) {
        try {
            const std::scoped_lock lock(ParserMutex());
            const std::string key = name.toStdString();
            return LanguageOfLangFile(isFileName ? languageMap.getMappedFileNameFromFileName(key)
                                                 : languageMap.getMappedFileName(key));
        } catch (const std::exception&) {
            return {}; // an unreadable map highlights nothing
        }
    }

    QString inferred(QByteArrayView firstLine) {
        // Only the first line is given to the inferrer; the newline makes it a complete line in
        // the stream.
        std::istringstream stream(std::string(firstLine.data(), firstLine.size()) + '\n');
        const std::string language = infer.infer(stream);
        // The inferrer's name goes through the map as a language name, so the result takes the
        // same form as fromMap gives for a file name.
        return language.empty() ? QString() : fromMap(QString::fromStdString(language), false);
    }

    bool isShipped(const QString& language) {
        auto it = shipped.find(language);
        // Results are cached, so each language's .lang file is looked up on disk only once per
        // Engine.
        if (it == shipped.end())
            it = shipped.insert(language, QFileInfo::exists(QString::fromStdString(DataDir()) + u'/' + language +
                                                            QStringLiteral(".lang")));
        return *it;
    }

    srchilite::SourceHighlighter* highlighterFor(const QString& language) {
        auto [it, added] = highlighters.try_emplace(language);
        if (added) {
            try {
                const std::scoped_lock lock(ParserMutex());
                srchilite::HighlightStatePtr state =
                    definitions.getHighlightState(DataDir(), language.toStdString() + ".lang");
                it->second = std::make_unique<srchilite::SourceHighlighter>(state);
                it->second->setFormatterManager(&formatters);
                it->second->setOptimize(true); // neighbouring pieces of one element come in one call
            } catch (const std::exception&) {
                it->second.reset();
            }
        }
        return it->second.get();
    }

    void restart() const {
        // Dropping the state stack and going back to the main state makes the next line read as if
        // it began the file.
        current->clearStateStack();
        current->setCurrentState(current->getMainState());
    }
};

Highlighter::Highlighter() : m_engine(std::make_unique<Engine>()) {}

Highlighter::~Highlighter() = default;

QString Highlighter::language(const QString& fileName, QByteArrayView firstLine) {
    Engine& engine = *m_engine;
    const QString name = fileName.section(u'/', -1);
    // A dot at index 0 does not count, so ".bashrc" is looked up as a bare name, after the
    // first-line checks.
    const bool hasExtension = name.lastIndexOf(u'.') > 0;
    // A known extension decides; then what the first line says; then a bare name ("makefile").
    QString language = OverlayLanguageForName(name);
    if (language.isEmpty() && hasExtension)
        language = engine.fromMap(name, true);
    if (language.isEmpty())
        language = OverlayLanguageForFirstLine(firstLine);
    if (language.isEmpty())
        language = engine.inferred(firstLine);
    if (language.isEmpty() && !hasExtension)
        language = engine.fromMap(name, true);
    // "nohilite" and any language whose .lang file is not in the data directory give no
    // highlighting.
    if (language.isEmpty() || language == QStringLiteral("nohilite") || !engine.isShipped(language))
        return {};
    return language;
}

void Highlighter::startFile(const QString& language) {
    Engine& engine = *m_engine;
    engine.work = 0;
    // highlighterFor returns null for a language that failed to load, which leaves active() false.
    engine.current = language.isEmpty() ? nullptr : engine.highlighterFor(language);
    if (engine.current != nullptr)
        engine.restart();
}

bool Highlighter::active() const {
    return m_engine->current != nullptr;
}

HighlightSpans Highlighter::spans(QByteArrayView line) {
    Engine& engine = *m_engine;
    HighlightSpans spans;
    qsizetype body = line.size();
    // Example: "x = 1\r\n" is 7 bytes long with a body of 5; the line break is never passed to the
    // library.
    while (body > 0 && (line[body - 1] == '\r' || line[body - 1] == '\n'))
        --body;
    // Covers from `from` to the end of the whole line, including its break bytes, as Plain.
    const auto plainRest = [&](qsizetype from) { Append(spans, from, line.size() - from, HighlightKind::Plain); };
    if (engine.current == nullptr) {
        plainRest(0);
        return spans;
    }
    if (body > MaxLineBytes) {
        // What the unread line opened or closed is unknown: the next line starts from the top.
        engine.restart();
        plainRest(0);
        return spans;
    }
    // The quadratic term makes long lines count for more. Example: a body of 640 bytes adds 640 +
    // 6400 = 7040. Once the total passes FileWorkBudget, current becomes null and every later line
    // of the file stays Plain.
    engine.work += body + body * body / 64;
    if (engine.work > FileWorkBudget) {
        engine.current = nullptr;
        plainRest(0);
        return spans;
    }
    // The record points at this local list only until it is set back to null below, before the
    // list is returned.
    engine.record = {&spans, 0, body};
    try {
        engine.current->highlightParagraph(std::string(line.data(), body));
    } catch (const std::exception&) {
        // A rule too costly for the regex engine: this line plain, the next from the top.
        spans.clear();
        // With position at 0, plainRest below covers the whole line.
        engine.record.position = 0;
        engine.restart();
    }
    engine.record.spans = nullptr;
    // Whatever the formatters did not reach, and the line break, goes out Plain; min keeps
    // position from passing the body.
    plainRest(std::min(engine.record.position, body));
    return spans;
}

} // namespace quillory
