#include "highlight/highlighted_contents.h"

#include <algorithm>
#include <utility>

#include <QByteArray>

namespace quillory {

namespace {

struct CodePoint {
    char32_t value = 0;
    qsizetype units = 1;
};

// A lone surrogate reads as U+FFFD, as it would in any UTF-8 made of the text.
CodePoint CodePointAt(QStringView text, qsizetype i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text[i + 1]), 2};
    if (c.isSurrogate())
        return {QChar::ReplacementCharacter, 1};
    return {c.unicode(), 1};
}

int Utf8Length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Encoded here rather than by Qt so the byte offsets the spans come in match CodePointAt exactly.
QByteArray Utf8(QStringView text) {
    // No unit takes more than three bytes; a pair of surrogates takes four.
    QByteArray bytes(text.size() * 3, Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = 0; i < text.size();) {
        if (text[i].unicode() < 0x80) {
            *out++ = char(text[i].unicode());
            ++i;
            continue;
        }
        const CodePoint point = CodePointAt(text, i);
        const char32_t c = point.value;
        const int length = Utf8Length(c);
        static constexpr char32_t Lead[] = {0, 0, 0xC0, 0xE0, 0xF0};
        *out++ = char(Lead[length] | (c >> (6 * (length - 1))));
        for (int shift = 6 * (length - 2); shift >= 0; shift -= 6)
            *out++ = char(0x80 | ((c >> shift) & 0x3F));
        i += point.units;
    }
    bytes.resize(out - bytes.data());
    return bytes;
}

// Gathers the runs of one line and sends each once its kind changes, so neighbours of one kind go
// out together. Form feeds are cut out of coloured runs: they stay Plain.
class RunJoiner {
public:
    RunJoiner(const HighlightedContents::Run& run, QStringView line) : m_run(run), m_line(line) {}

    void add(qsizetype to, HighlightKind kind) {
        if (kind != HighlightKind::Plain) {
            for (qsizetype i = m_end; i < to; ++i) {
                if (m_line[i] == u'\f') {
                    extend(i, kind);
                    extend(i + 1, HighlightKind::Plain);
                }
            }
        }
        extend(to, kind);
    }

    void flush() {
        if (m_end > m_start)
            m_run(m_line.sliced(m_start, m_end - m_start), m_kind);
        m_start = m_end;
    }

private:
    void extend(qsizetype to, HighlightKind kind) {
        if (to <= m_end)
            return;
        if (kind != m_kind)
            flush();
        m_kind = kind;
        m_end = to;
    }

    const HighlightedContents::Run& m_run;
    QStringView m_line;
    qsizetype m_start = 0;
    qsizetype m_end = 0;
    HighlightKind m_kind = HighlightKind::Plain;
};

} // namespace

HighlightedContents::HighlightedContents(Run run) : m_run(std::move(run)) {}

HighlightedContents::~HighlightedContents() = default;

void HighlightedContents::startEntry(const QString& displayName) {
    // Whatever an entry left unfinished still goes out, at its end.
    finishEntry();
    const qsizetype slash = std::max(displayName.lastIndexOf(u'/'), displayName.lastIndexOf(u'\\'));
    m_fileName = displayName.mid(slash + 1);
    m_mode = Mode::Choosing;
}

void HighlightedContents::write(const QString& piece) {
    if (m_mode == Mode::Passing) {
        if (!piece.isEmpty())
            m_run(piece, HighlightKind::Plain);
        return;
    }
    // What is held has no break in it but perhaps a CR whose LF is still to come.
    const qsizetype from = m_held.endsWith(u'\r') ? m_held.size() - 1 : m_held.size();
    m_held += piece;
    takeLines(from, false);
}

void HighlightedContents::finishEntry() {
    if (m_mode != Mode::Passing)
        takeLines(m_held.endsWith(u'\r') ? m_held.size() - 1 : m_held.size(), true);
    m_held.clear();
    m_longLine = false;
    m_mode = Mode::Passing;
}

// Sends the complete lines held, looking for breaks from `from` on, and keeps the rest unless the
// entry ends or the rest has grown too long to hold.
void HighlightedContents::takeLines(qsizetype from, bool atEnd) {
    const QStringView held(m_held);
    qsizetype start = 0;
    for (qsizetype i = from; i < held.size(); ++i) {
        const QChar c = held[i];
        if (c != u'\n' && c != u'\r')
            continue;
        qsizetype end = i + 1;
        if (c == u'\r') {
            if (end == held.size() && !atEnd)
                break;
            if (end < held.size() && held[end] == u'\n')
                ++end;
        }
        lineDone(held.sliced(start, end - start), i - start);
        start = end;
        i = end - 1;
        if (m_mode == Mode::Passing) {
            if (start < held.size())
                m_run(held.sliced(start), HighlightKind::Plain);
            m_held.clear();
            return;
        }
    }
    m_held.remove(0, start);
    if (atEnd) {
        if (!m_held.isEmpty())
            lineDone(m_held, m_held.size());
        m_held.clear();
        return;
    }
    const qsizetype content = m_held.size() - (m_held.endsWith(u'\r') ? 1 : 0);
    if (m_longLine || content > MaxHeldLine)
        holdNoMore();
}

// The current line is too long to highlight: what came of it goes out Plain now.
void HighlightedContents::holdNoMore() {
    if (m_mode == Mode::Choosing) {
        chooseLanguage(QStringView(m_held).first(MaxHeldLine));
        if (m_mode == Mode::Passing) {
            m_run(m_held, HighlightKind::Plain);
            m_held.clear();
            return;
        }
    }
    if (!m_longLine) {
        m_longLine = true;
        // The highlighter takes a line past its limit as unread and starts the next from the top.
        m_highlighter.spans(Utf8(QStringView(m_held).first(Highlighter::MaxLineBytes + 1)));
    }
    // A CR waits for a possible LF, a high surrogate for its low half.
    const qsizetype keep = !m_held.isEmpty() && (m_held.back() == u'\r' || m_held.back().isHighSurrogate()) ? 1 : 0;
    if (m_held.size() > keep)
        m_run(QStringView(m_held).first(m_held.size() - keep), HighlightKind::Plain);
    m_held.remove(0, m_held.size() - keep);
}

void HighlightedContents::lineDone(QStringView line, qsizetype contentLength) {
    if (m_longLine) {
        m_longLine = false;
        m_run(line, HighlightKind::Plain);
        return;
    }
    if (m_mode == Mode::Choosing)
        chooseLanguage(line.first(std::min(contentLength, MaxHeldLine)));
    if (m_mode == Mode::Passing) {
        m_run(line, HighlightKind::Plain);
        return;
    }
    highlightLine(line, contentLength);
    // Out of budget: the rest of the entry is plain and needs no holding.
    if (!m_highlighter.active())
        m_mode = Mode::Passing;
}

void HighlightedContents::chooseLanguage(QStringView firstLine) {
    m_highlighter.startFile(m_highlighter.language(m_fileName, Utf8(firstLine)));
    m_mode = m_highlighter.active() ? Mode::Highlighting : Mode::Passing;
}

// Maps the byte spans of the line's UTF-8 onto its UTF-16; a span ending inside a character takes
// the whole character, so no character is ever split between runs.
void HighlightedContents::highlightLine(QStringView line, qsizetype contentLength) {
    const QStringView content = line.first(contentLength);
    const QByteArray bytes = Utf8(content);
    const HighlightSpans spans = m_highlighter.spans(bytes);
    // As many bytes as units: every unit is ASCII, and a byte offset is a unit offset.
    const bool ascii = bytes.size() == contentLength;
    RunJoiner joiner(m_run, line);
    qsizetype unit = 0;
    qsizetype byte = 0;
    for (const HighlightSpan& span : spans) {
        if (ascii)
            unit = byte = std::min(span.start + span.length, contentLength);
        while (byte < span.start + span.length && unit < contentLength) {
            const CodePoint point = CodePointAt(content, unit);
            byte += Utf8Length(point.value);
            unit += point.units;
        }
        joiner.add(unit, span.kind);
    }
    joiner.add(line.size(), HighlightKind::Plain);
    joiner.flush();
}

} // namespace quillory
