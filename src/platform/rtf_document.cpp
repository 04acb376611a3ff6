/*
 * Keeps the text with its bold formatting as a map from each position where boldness changes to
 * the state starting there, and writes both as RTF. Appending and selecting go through setBold,
 * which keeps a key at 0. One template writer serves both the in-memory buffer (toRtf) and an
 * OutputFile (saveRtf).
 */
#include "platform/rtf_document.h"

#include "platform/output_file.h"

#include <algorithm>

namespace {

// Arial 9 pt (half-points), the control's own font. Every character beyond ASCII goes out as
// \uN with a "?" fallback, so the declared code page never matters.
const char Header[] = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
                      "\\viewkind4\\uc1\\pard\\f0\\fs18 ";
const char Footer[] = "}\r\n";

bool IsControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

void AppendUnicode(QByteArray& out, int unit) {
    // RTF wants a signed 16-bit number.
    out += "\\u";
    out += QByteArray::number(unit > 32767 ? unit - 65536 : unit);
    out += '?';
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

RtfDocument::RtfDocument() : m_text(QStringLiteral("RichTextBox1")) {
    m_bold[0] = true;
}

void RtfDocument::setText(const QString& text) {
    m_text = text;
    m_bold.clear();
    m_bold[0] = false;
    m_selStart = m_selLength = 0;
}

void RtfDocument::appendText(const QString& piece) {
    const qsizetype from = m_text.size();
    m_text += piece;
    setBold(from, m_text.size(), false);
}

void RtfDocument::select(int start, int length) {
    m_selStart = std::clamp<qsizetype>(start, 0, m_text.size());
    // Both bounds are clamped to the text: on 10 characters, select(8, 5) selects positions 8 and
    // 9.
    m_selLength = std::clamp<qsizetype>(length, 0, m_text.size() - m_selStart);
}

void RtfDocument::setSelectionBold(bool bold) {
    setBold(m_selStart, m_selStart + m_selLength, bold);
}

bool RtfDocument::isBold(qsizetype position) const {
    // Relies on a key at 0: upper_bound finds the first change after the position, and the one
    // before it governs that position.
    return std::prev(m_bold.upper_bound(position))->second;
}

void RtfDocument::setBold(qsizetype from, qsizetype to, bool bold) {
    if (from >= to)
        return;
    // Read before the erase, which may remove the change that governs position `to`.
    const bool after = isBold(to);
    // With "abcdef" and {0:false}, setBold(2, 4, true) erases nothing and adds 2:true and 4:false,
    // giving {0:false, 2:true, 4:false}.
    m_bold.erase(m_bold.lower_bound(from), m_bold.upper_bound(to));
    if (from == 0 || isBold(from - 1) != bold)
        m_bold[from] = bold;
    if (to < m_text.size() && after != bold)
        m_bold[to] = after;
    // Keeps isBold from stepping before begin().
    if (m_bold.empty() || m_bold.begin()->first != 0)
        m_bold[0] = false;
}

template <class Sink> void RtfDocument::writeRtf(Sink& sink) const {
    QByteArray out(Header);
    bool bold = false;
    auto change = m_bold.begin();
    const qsizetype n = m_text.size();
    const char16_t* s = reinterpret_cast<const char16_t*>(m_text.constData());
    for (qsizetype i = 0; i < n; ++i) {
        // The test is <=, so a change at an index skipped by the CR LF or surrogate-pair steps
        // still takes effect at the next character.
        for (; change != m_bold.end() && change->first <= i; ++change) {
            if (change->second != bold) {
                bold = change->second;
                out += bold ? "\\b " : "\\b0 ";
            }
        }
        const char16_t c = s[i];
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == u'\r' || c == u'\n') {
            // CR LF, a lone CR and a lone LF each end a paragraph.
            if (c == u'\r' && i + 1 < n && s[i + 1] == u'\n')
                ++i;
            out += "\\par\r\n";
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            AppendUnicode(out, c);
            AppendUnicode(out, s[++i]);
        } else if (IsControl(c) || QChar::isSurrogate(c)) {
            AppendUnicode(out, 0xFFFD);
        } else {
            AppendUnicode(out, c);
        }
        // Flushes every 64 KiB, so saving a long text holds little more than that in memory.
        if (out.size() >= (1 << 16)) {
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
