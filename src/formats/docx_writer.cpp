#include "formats/docx_writer.h"

#include "formats/plain_text.h"
#include "formats/xml_text.h"
#include "zip/zip_package.h"

#include <algorithm>
#include <cstring>

namespace quillory {

namespace {

const char ContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "</Types>";

const char PackageRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

const char DocumentRels[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"rId1\" "
                            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                            "Target=\"styles.xml\"/></Relationships>";

// Contents are set in Courier New by default, so code keeps its columns: the document holds far
// more lines of contents than names, and this way their runs carry no properties at all. Names
// name their font instead: Times New Roman, the one Word gives text when a package names none.
const char Styles[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                      "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                      "<w:docDefaults><w:rPrDefault><w:rPr>"
                      "<w:rFonts w:ascii=\"Courier New\" w:hAnsi=\"Courier New\" w:cs=\"Courier New\"/>"
                      "</w:rPr></w:rPrDefault></w:docDefaults></w:styles>";
const char BoldRun[] = "<w:r><w:rPr>"
                       "<w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" w:cs=\"Times New Roman\"/>"
                       "<w:b/><w:bCs/></w:rPr>";

const char DocumentStart[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                             "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                             "<w:body>";
const char DocumentEnd[] = "<w:sectPr/></w:body></w:document>";

constexpr qsizetype BlockSize = 1 << 20;

// Writes into room made for it beforehand.
struct RoomWriter {
    void put(const char* text, qsizetype length) {
        std::memcpy(p, text, static_cast<std::size_t>(length));
        p += length;
    }
    void put(char c) { *p++ = c; }

    char* p;
};

} // namespace

void AppendXmlText(QByteArray& out, const char16_t* s, qsizetype n) {
    // A chunk at a time is written straight into room for its widest case, "&amp;" for each unit.
    constexpr qsizetype Chunk = 4096;
    constexpr qsizetype Widest = 5;
    for (qsizetype i = 0; i < n;) {
        const qsizetype stop = std::min(n, i + Chunk);
        const qsizetype at = out.size();
        // One unit more: a surrogate pair may end past the chunk.
        out.resize(at + (stop - i + 1) * Widest);
        char* const begin = out.data();
        RoomWriter room{begin + at};
        while (i < stop) {
            // Eight plain printable characters at once; anything else goes the long way below.
            if (stop - i >= 8 && CopyEightPlain(s + i, room.p, u'&', u'<', u'>')) {
                room.p += 8;
                i += 8;
                continue;
            }
            // Word takes no other control character, nor those of Latin-1.
            const char16_t c = s[i];
            if ((c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') || (c >= 0x7F && c < 0xA0)) {
                room.put(XmlReplacement, 3);
                ++i;
            } else {
                i = PutXmlUnit(room, s, i, n);
            }
        }
        out.resize(room.p - begin);
    }
}

void DocxDocument::typeText(const QString& text) {
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c != u'\r' && c != u'\n')
            continue;
        const bool secondHalf = c == u'\n' && (i > 0 ? s[i - 1] == u'\r' : m_afterCr);
        appendRun(s + start, i - start);
        if (!secondHalf)
            typeParagraph();
        start = i + 1;
    }
    appendRun(s + start, n - start);
    if (n > 0)
        m_afterCr = s[n - 1] == u'\r';
}

DocxDocument::DocxDocument() : m_body(DocumentStart) {}

DocxDocument::~DocxDocument() = default;

void DocxDocument::appendRun(const char16_t* s, qsizetype n) {
    if (n == 0)
        return;
    // The runs go straight into the body; only the paragraph's end depends on whether it has any.
    if (m_body.capacity() < BlockSize)
        m_body.reserve(BlockSize + BlockSize / 4);
    if (!m_inParagraph)
        m_body += "<w:p>";
    m_inParagraph = true;
    m_body += m_bold ? BoldRun : "<w:r>";
    qsizetype start = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && s[i] != u'\t')
            continue;
        if (i > start) {
            m_body += "<w:t xml:space=\"preserve\">";
            AppendXmlText(m_body, s + start, i - start);
            m_body += "</w:t>";
        }
        if (i < n)
            m_body += "<w:tab/>";
        start = i + 1;
    }
    m_body += "</w:r>";
    deflateWhenFull();
}

void DocxDocument::typeParagraph() {
    m_body += paragraphEnd();
    m_inParagraph = false;
    m_afterCr = false;
    deflateWhenFull();
}

void DocxDocument::deflateWhenFull() {
    if (m_body.size() < BlockSize)
        return;
    // Started at the first full block: a small document never starts the workers.
    if (!m_deflater)
        m_deflater = std::make_unique<ParallelDeflate>();
    m_deflater->add(m_body);
}

QByteArrayView DocxDocument::paragraphEnd() const {
    return m_inParagraph ? QByteArrayView("</w:p>") : QByteArrayView("<w:p/>");
}

void DocxDocument::save(const QString& path) {
    ZipPackage package(path);
    package.addPart("[Content_Types].xml", {QByteArrayView(ContentTypes)});
    package.addPart("_rels/.rels", {QByteArrayView(PackageRels)});
    package.addPart("word/_rels/document.xml.rels", {QByteArrayView(DocumentRels)});
    package.addPart("word/styles.xml", {QByteArrayView(Styles)});
    if (m_deflater) {
        // Room first, so no block taken can be lost to a failed allocation.
        m_deflated.reserve(m_deflated.size() + static_cast<std::size_t>(m_deflater->pending()));
        while (m_deflater->pending() > 0)
            m_deflated.push_back(m_deflater->take());
    }
    // The body stays as it is, so typing can go on after the save.
    QByteArray tail = m_body;
    tail += paragraphEnd();
    tail += DocumentEnd;
    const DeflatedBlock last = DeflateLastBlock(tail);
    std::vector<QByteArrayView> blocks;
    qint64 size = 0;
    quint32 crc = 0;
    auto join = [&](const DeflatedBlock& block) {
        blocks.emplace_back(block.data);
        crc = CombineCrc(crc, block.crc, block.length);
        size += block.length;
    };
    for (const DeflatedBlock& block : m_deflated)
        join(block);
    join(last);
    package.addDeflatedPart("word/document.xml", std::move(blocks), size, crc);
    package.close();
}

} // namespace quillory
