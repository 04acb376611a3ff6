#include "formats/rtf_document.h"

#include "formats/plain_text.h"
#include "platform/output_file.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace quillory {

namespace {

// 9 pt (half-points): names in Arial, the control's own font, and contents in Courier New, so code
// keeps its columns; readers without it take the fixed-pitch face \fmodern\fprq1 asks for. Every
// character beyond ASCII goes out as \uN with a "?" fallback, so the declared code page never
// matters.
const char Header[] = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                      "{\\f1\\fmodern\\fprq1\\fcharset0 Courier New;}}\r\n"
                      "\\viewkind4\\uc1\\pard\\f1\\fs18 ";
const char Footer[] = "}\r\n";

bool IsControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// The most bytes one UTF-16 unit can become: "\u-32768?".
constexpr qsizetype Widest = 9;

char* PutUnicode(char* p, int unit) {
    // RTF wants a signed 16-bit number.
    *p++ = '\\';
    *p++ = 'u';
    p = std::to_chars(p, p + 6, unit > 32767 ? unit - 65536 : unit).ptr;
    *p++ = '?';
    return p;
}

char* Put(char* p, const char* text, std::size_t length) {
    std::memcpy(p, text, length);
    return p + length;
}

class BufferSink {
public:
    void write(const QByteArray& piece) { data += piece; }
    QByteArray data;
};

class FileSink {
public:
    explicit FileSink(OutputFile& file) : m_file(file) {}
    void write(const QByteArray& piece) { m_file.write(piece); }

private:
    OutputFile& m_file;
};

} // namespace

RtfDocument::RtfDocument() {
    m_text.append(u"RichTextBox1");
    m_bold[0] = true;
}

void RtfDocument::setText(const QString& text) {
    m_text.clear();
    m_text.append(text);
    m_bold.clear();
    m_bold[0] = false;
    m_selStart = m_selLength = 0;
}

void RtfDocument::appendText(const QString& piece) {
    const qsizetype from = m_text.size();
    m_text.append(piece);
    setBold(from, m_text.size(), false);
}

void RtfDocument::select(qsizetype start, qsizetype length) {
    m_selStart = std::clamp(start, qsizetype(0), m_text.size());
    m_selLength = std::clamp(length, qsizetype(0), m_text.size() - m_selStart);
}

void RtfDocument::setSelectionBold(bool bold) {
    setBold(m_selStart, m_selStart + m_selLength, bold);
}

bool RtfDocument::isBold(qsizetype position) const {
    return std::prev(m_bold.upper_bound(position))->second;
}

void RtfDocument::setBold(qsizetype from, qsizetype to, bool bold) {
    if (from >= to)
        return;
    const bool after = isBold(to);
    m_bold.erase(m_bold.lower_bound(from), m_bold.upper_bound(to));
    if (from == 0 || isBold(from - 1) != bold)
        m_bold[from] = bold;
    if (to < m_text.size() && after != bold)
        m_bold[to] = after;
    if (m_bold.empty() || m_bold.begin()->first != 0)
        m_bold[0] = false;
}

template <class Sink> void RtfDocument::writeRtf(Sink& sink) const {
    constexpr qsizetype FlushSize = 1 << 16;
    // Characters are written a span at a time straight into room made for the widest case, so
    // the usual plain text costs one store each instead of an append.
    constexpr qsizetype Span = 4096;
    QByteArray out;
    out.reserve(FlushSize + (Span + 2) * Widest);
    out += Header;
    bool bold = false;
    auto change = m_bold.begin();
    const qsizetype n = m_text.size();
    qsizetype i = 0;
    while (i < n) {
        for (; change != m_bold.end() && change->first <= i; ++change) {
            if (change->second != bold) {
                bold = change->second;
                // A bold run is a name, any other run contents.
                out += bold ? "\\b\\f0 " : "\\b0\\f1 ";
            }
        }
        // A span ends before the next change and within one block of the text; its last character
        // may take one more unit with it.
        const QStringView block = m_text.spanFrom(i);
        const qsizetype first = i;
        const qsizetype blockEnd = first + block.size();
        const qsizetype stop = std::min({blockEnd, i + Span, change != m_bold.end() ? change->first : n});
        const char16_t* const s = block.utf16(); // s[k - first] is the unit at position k
        auto unitAt = [&](qsizetype k) { return k < blockEnd ? s[k - first] : m_text.at(k); };
        const qsizetype used = out.size();
        out.resize(used + (stop - i + 1) * Widest);
        char* const begin = out.data();
        char* p = begin + used;
        while (i < stop) {
            // Eight plain printable characters at once; anything else goes the long way below.
            if (stop - i >= 8 && CopyEightPlain(s + (i - first), p, u'\\', u'{', u'}')) {
                p += 8;
                i += 8;
                continue;
            }
            const char16_t c = s[i++ - first];
            if (c >= 0x20 && c < 0x7F) {
                if (c == u'\\' || c == u'{' || c == u'}')
                    *p++ = '\\';
                *p++ = static_cast<char>(c);
            } else if (c == u'\r' || c == u'\n') {
                // CR LF, a lone CR and a lone LF each end a paragraph.
                if (c == u'\r' && i < n && unitAt(i) == u'\n')
                    ++i;
                p = Put(p, "\\par\r\n", 6);
            } else if (c == u'\t') {
                p = Put(p, "\\tab ", 5);
            } else if (QChar::isHighSurrogate(c) && i < n && QChar::isLowSurrogate(unitAt(i))) {
                p = PutUnicode(p, c);
                p = PutUnicode(p, unitAt(i++));
            } else if (IsControl(c) || QChar::isSurrogate(c)) {
                p = PutUnicode(p, 0xFFFD);
            } else {
                p = PutUnicode(p, c);
            }
        }
        out.resize(p - begin);
        if (out.size() >= FlushSize) {
            sink.write(out);
            out.resize(0);
        }
    }
    out += Footer;
    sink.write(out);
}

QByteArray RtfDocument::toRtf() const {
    BufferSink sink;
    writeRtf(sink);
    return sink.data;
}

void RtfDocument::saveRtf(const QString& path) {
    OutputFile file(path);
    FileSink sink(file);
    writeRtf(sink);
    file.close();
}

} // namespace quillory
