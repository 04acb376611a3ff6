#pragma once

#include "zip/parallel_deflate.h"

#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

namespace quillory {

/// A word-processor document typed from the start, kept as its WordprocessingML body, and saved
/// as a .docx package. Paragraphs hold runs of text that are bold or not: bold runs are names, in
/// a proportional font; the others are contents, in a fixed-pitch one.
class DocxDocument {
public:
    DocxDocument();
    ~DocxDocument();
    DocxDocument(const DocxDocument&) = delete;
    DocxDocument& operator=(const DocxDocument&) = delete;

    void setBold(bool bold) { m_bold = bold; }
    bool bold() const { return m_bold; }
    /// Types text at the end. Every CR LF, CR or LF ends the paragraph (a CR LF split between two
    /// calls counts once); a tab stays a tab; a character XML cannot hold becomes U+FFFD.
    void typeText(const QString& text);
    /// Ends the current paragraph; the next text goes into a new one.
    void typeParagraph();

    /// Writes the package to `path` whatever its extension; throws AppError on failure. Typing may
    /// go on afterwards.
    void save(const QString& path);

private:
    void appendRun(const char16_t* text, qsizetype length);
    /// Hands the body on to be deflated once it holds a block's worth.
    void deflateWhenFull();
    /// How the current paragraph ends: closed after its runs, or empty.
    QByteArrayView paragraphEnd() const;

    // word/document.xml so far: blocks of about a mebibyte, deflated on worker threads as soon as
    // they are full, so memory holds the document deflated, not its XML; then the body, the XML
    // after them, which may end inside a paragraph.
    std::unique_ptr<ParallelDeflate> m_deflater;
    std::vector<DeflatedBlock> m_deflated;
    QByteArray m_body;
    bool m_inParagraph = false;
    bool m_bold = false;
    bool m_afterCr = false;
};

/// Appends `text` to `out` as UTF-8 escaped for an XML text node; characters XML 1.0 cannot hold,
/// other control characters and lone surrogates become U+FFFD. Tabs, CR and LF are kept.
void AppendXmlText(QByteArray& out, const char16_t* text, qsizetype length);

} // namespace quillory
