#pragma once

#include <vector>

#include <QByteArray>
#include <QString>

/// A word-processor document typed from the start, kept as its WordprocessingML body, and saved
/// as a .docx package. Paragraphs hold runs of text that are bold or not.
class DocxDocument {
public:
    void setBold(bool bold) { m_bold = bold; }
    bool bold() const { return m_bold; }
    /// Types text at the end. Every CR LF, CR or LF ends the paragraph (a CR LF split between two
    /// calls counts once); a tab stays a tab; a character XML cannot hold becomes U+FFFD.
    void typeText(const QString& text);
    /// Ends the current paragraph; the next text goes into a new one.
    void typeParagraph();

    /// word/document.xml as saved: the paragraphs so far and the current, last paragraph.
    QByteArray documentXml() const;
    /// Writes the package to `path` whatever its extension; throws AppError on failure.
    void save(const QString& path) const;

private:
    void appendRun(const char16_t* text, qsizetype length);
    /// How the current paragraph ends: closed after its runs, or empty.
    QByteArrayView paragraphEnd() const;
    /// The XML of the whole document in order, as pieces that point into the document.
    std::vector<QByteArrayView> pieces() const;

    // Finished paragraphs in blocks of about a mebibyte: growing never copies what is written,
    // and saving hands the blocks to the zip as they are. The body also holds the current
    // paragraph's start and runs, if it has any.
    std::vector<QByteArray> m_blocks;
    QByteArray m_body;
    bool m_inParagraph = false;
    bool m_bold = false;
    bool m_afterCr = false;
};

/// Appends `text` to `out` as UTF-8 escaped for an XML text node; characters XML 1.0 cannot hold,
/// other control characters and lone surrogates become U+FFFD. Tabs, CR and LF are kept.
void AppendXmlText(QByteArray& out, const char16_t* text, qsizetype length);
