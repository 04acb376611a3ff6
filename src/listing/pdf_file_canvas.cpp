#include "listing/pdf_file_canvas.h"

#include "listing/listing_fonts.h"
#include "listing/page_frame.h"
#include "listing/pdf_file.h"
#include "listing/pdf_file_canvas_state.h"
#include "listing/pdf_fonts.h"
#include "listing/pdf_outline.h"
#include "listing/pdf_page_text.h"
#include "listing/printable_text.h"
#include "listing/sheet_setup.h"
#include "platform/app_error.h"
#include "platform/replacing_file.h"

#include <QPageSize>

namespace quillory {

namespace {

constexpr qreal PointsPerMillimeter = 72 / 25.4;

} // namespace

QFont PdfRoleFont(const QString& family, bool bold, bool italic, bool mono) {
    QFont font(family);
    font.setBold(bold);
    font.setItalic(italic);
    if (mono)
        font.setStyleHint(QFont::Monospace);
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

PdfFileCanvas::PdfFileCanvas(const QString& path, const QLocale& locale, std::optional<QPageLayout> sheet)
    : m(std::make_unique<State>()) {
    m->path = path;
    m->locale = locale;
    m->givenSheet = std::move(sheet);
}

PdfFileCanvas::~PdfFileCanvas() = default;

ListingLayout::Frame PdfFileCanvas::open(const ListingPages::Options& options) {
    m->options = options;
    const QMarginsF margins(SheetMarginMillimeters, SheetMarginMillimeters, SheetMarginMillimeters,
                            SheetMarginMillimeters);
    QPageLayout sheet = m->givenSheet ? *m->givenSheet : PdfSheet(options, m->locale, margins);
    sheet.setUnits(QPageLayout::Millimeter);
    sheet.setMinimumMargins(QMarginsF());
    sheet.setMargins(margins);
    const QRectF full = sheet.fullRect(QPageLayout::Point);
    m->sheetWidth = full.width();
    m->sheetHeight = full.height();
    m->area = sheet.paintRect(QPageLayout::Point);
    m->places = PlacesOnSheet(m->area.size(), options.pagesPerSheet, SheetGapMillimeters * PointsPerMillimeter);
    m->width = m->places.page.width();
    m->height = m->places.page.height();

    m->replacing = std::make_unique<ReplacingFile>(m->path);
    m->file = std::make_unique<PdfFile>(*m->replacing);
    m->catalog = m->file->reserve();
    m->pages = m->file->reserve();
    m->resources = m->file->reserve();
    m->total = m->file->reserve();

    const FontFamilies& families = ListingFonts();
    const qreal size = options.fontSize > 0 ? options.fontSize : ListingPages::Options::DefaultFontSize;
    m->mono = std::make_unique<PdfTextRole>(m->fonts, PdfRoleFont(families.mono, false, false, true), size);
    m->heading =
        std::make_unique<PdfTextRole>(m->fonts, PdfRoleFont(families.sans, true, false, false), size * HeadingRatio);
    m->running =
        std::make_unique<PdfTextRole>(m->fonts, PdfRoleFont(families.sans, false, false, false), size * RunningRatio);
    m->note = std::make_unique<PdfTextRole>(m->fonts, PdfRoleFont(families.sans, false, true, false), size);
    m->monoCodes.assign(0x10000, PdfFonts::Code{-2, 0, 0});

    PlacedGlyph probe;
    qreal advance = 0;
    m->mono->place(U'M', 0, 0, probe, advance);
    PageMeasures measures;
    measures.page = m->places.page;
    measures.runningAscent = m->running->ascent();
    measures.runningDescent = m->running->descent();
    measures.cell = advance;
    measures.rowHeight = m->mono->lineSpacing();
    measures.gutterColumns = ListingLayout::gutterColumns(options);
    const PageFrame frame = PageFrameOf(measures);
    m->cell = frame.cell;
    m->textLeft = frame.textLeft;
    m->runningBaseline = frame.runningBaseline;
    m->runningRuleY = frame.runningRuleY;
    m->footerBaseline = frame.footerBaseline;
    m->content = std::make_unique<PdfContent>(m->fonts);
    m->content->setPageHeight(m->height);
    m->content->setLeading(frame.rowHeight);
    m->frame = frame;
    return frame;
}

// Pages.

void PdfFileCanvas::startPage(int number, const QString& entryName, const QDateTime& modified) {
    m->pageNumber = number;
    m->beginPage(number, m->sheets);
    m->head(entryName, modified);
    // The count of pages is known only at the end: it is drawn by one form every page shows.
    const QString page = PageFootLead(number);
    const qreal pageWidth = m->running->width(page);
    const qreal totalWidth = m->running->width(QString::number(number)); // about as wide as the count
    const qreal x = m->frame.footX(pageWidth, totalWidth);
    m->text(*m->running, page, x, m->footerBaseline, MarkInk);
    m->content->graphics("q 1 0 0 1 " + PdfNumber(x + pageWidth) + ' ' + PdfNumber(m->height - m->footerBaseline) +
                         " cm /Total Do Q\n");
}

qreal PdfFileCanvas::prepareHeading(const QString& displayName, qreal room) {
    m->headingLines.clear();
    std::vector<PlacedGlyph> glyphs;
    std::vector<qreal> ends; // where each glyph ends
    std::vector<bool> breakAfter;
    qreal x = 0;
    for (const char32_t c : PrintableLine(displayName).toUcs4()) {
        PlacedGlyph placed;
        qreal advance = 0;
        if (!m->heading->place(c, x, 0, placed, advance) && !m->heading->place(Placeholder, x, 0, placed, advance))
            continue;
        glyphs.push_back(placed);
        x += advance;
        ends.push_back(x);
        breakAfter.push_back(c == u' ' || c == u'/' || c == u'\\' || c == u'-' || c == u'_' || c == u'.');
    }
    const size_t fit = size_t(qMax<qreal>(1, room / m->heading->lineSpacing()));
    const QString ellipsis(QChar(0x2026));
    const qreal ellipsisWidth = m->heading->width(ellipsis);
    // A long name wraps after a space or a separator where it can, anywhere where it cannot.
    size_t start = 0;
    qreal offset = 0;
    while (start < glyphs.size()) {
        size_t end = start;
        while (end < glyphs.size() && ends[end] - offset <= m->width)
            ++end;
        const bool cut = end < glyphs.size() && m->headingLines.size() + 1 == fit;
        if (cut) {
            // The last line the page holds ends in "…" where the rest of the name would follow.
            while (end > start && ends[end - 1] - offset + ellipsisWidth > m->width)
                --end;
        } else if (end < glyphs.size()) {
            size_t at = end;
            while (at > start + 1 && !breakAfter[at - 1])
                --at;
            end = at > start + 1 ? at : std::max(end, start + 1);
        }
        std::vector<PlacedGlyph> line(glyphs.begin() + qsizetype(start), glyphs.begin() + qsizetype(end));
        for (PlacedGlyph& g : line)
            g.x -= offset;
        if (cut) {
            m->heading->line(ellipsis, end > start ? ends[end - 1] - offset : 0, 0, line);
            m->headingLines.push_back(std::move(line));
            break;
        }
        m->headingLines.push_back(std::move(line));
        offset = ends[end - 1];
        start = end;
    }
    if (m->headingLines.empty())
        m->headingLines.emplace_back();
    return qreal(m->headingLines.size()) * m->heading->lineSpacing();
}

void PdfFileCanvas::drawHeading(qreal top, qreal ruleY) {
    qreal baseline = top + m->heading->ascent();
    for (const std::vector<PlacedGlyph>& line : m->headingLines) {
        m->content->text(line, m->heading->size(), baseline);
        baseline += m->heading->lineSpacing();
    }
    m->content->rule(0, m->width, ruleY, m->frame.headingRuleWidth, 0);
}

void PdfFileCanvas::drawNote(qreal top, const QString& text) {
    m->text(*m->note, text, m->textLeft, top + m->mono->ascent(), MarkInk);
}

void PdfFileCanvas::markEntry(const QString& displayName, qreal top) {
    m->marks.push_back(PdfMark{displayName, m->pageNumber, m->sheetObject, m->sheetY(top)});
}

// Rows.

void PdfFileCanvas::startRow(qreal top) {
    m->row.clear();
    m->baseline = top + m->mono->ascent();
    m->lastBase = -1;
}

void PdfFileCanvas::drawGutterMark(char32_t c, int column) {
    m->put(c, m->frame.gutterX(column), MarkInk);
}

bool PdfFileCanvas::draws(char32_t c) {
    return m->mono->glyphs().glyph(c).font >= 0;
}

void PdfFileCanvas::setInk(HighlightKind kind) {
    m->ink = quint8(kind);
}

void PdfFileCanvas::drawCharacter(char32_t c, int cells, int column) {
    qreal x = m->frame.contentsX(column);
    if (cells == 0) {
        // A letter and the mark after it, as the one precomposed character the font has (e and
        // U+0301 as é): drawn as one glyph, it also reads back as one character.
        if (m->lastBase >= 0) {
            const char32_t composed = Precomposed(m->lastBaseChar, c);
            const PdfGlyphs::Glyph glyph = composed ? m->mono->glyphs().glyph(composed) : PdfGlyphs::Glyph{};
            if (glyph.font >= 0) {
                PlacedGlyph& base = m->row[size_t(m->lastBase)];
                base = PlacedGlyph{m->monoCode(composed, glyph), glyph.font, glyph.id, base.x, base.ink};
                m->lastBaseChar = composed;
                return;
            }
        }
        m->put(c, x, m->ink);
        // A mark drawn with an advance of its own belongs over the cell before it.
        if (!m->row.empty() && column > 0 && m->row.back().code.advance * m->mono->size() / 1000 > m->cell / 2)
            m->row.back().x -= m->cell;
        return;
    }
    m->lastBase = qsizetype(m->row.size());
    m->lastBaseChar = c;
    m->put(c, x, m->ink);
    if (qsizetype(m->row.size()) == m->lastBase)
        m->lastBase = -1;
}

void PdfFileCanvas::skipCell() {
    m->lastBase = -1;
}

void PdfFileCanvas::endRow() {
    m->content->text(m->row, m->mono->size(), m->baseline);
    m->row.clear();
}

void PdfFileCanvas::close() {
    State& s = *m;
    s.endSheet();
    PdfSheetRun tocSheets;
    if (s.options.tableOfContents && !s.marks.empty())
        s.writeTableOfContents(tocSheets);

    // The count of pages, which every foot shows through this form.
    std::vector<PlacedGlyph> glyphs;
    const qreal end = s.running->line(QString::number(s.pageNumber), 0, MarkInk, glyphs);
    PdfContent total(s.fonts);
    total.text(glyphs, s.running->size(), 0);
    s.file->stream(s.total,
                   "/Type /XObject /Subtype /Form /BBox [0 " + PdfNumber(-s.running->size()) + ' ' +
                       PdfNumber(end + 1) + ' ' + PdfNumber(2 * s.running->size()) + "] /Resources " +
                       std::to_string(s.resources) + " 0 R",
                   total.take());
    s.fonts.write(*s.file);
    s.file->object(s.resources,
                   "<</Font <<" + s.fonts.resources() + ">> /XObject <</Total " + std::to_string(s.total) + " 0 R>>>>");
    const int outline = WriteOutline(*s.file, s.marks);

    const std::string kids = s.writePageNodes(tocSheets) + s.writePageNodes(s.sheets);
    s.file->object(s.pages, "<</Type /Pages /Count " +
                                std::to_string(tocSheets.sheets.size() + s.sheets.sheets.size()) + " /Kids [" + kids +
                                "]>>");
    std::string catalog = "<</Type /Catalog /Pages " + std::to_string(s.pages) + " 0 R";
    if (outline)
        catalog += " /Outlines " + std::to_string(outline) + " 0 R /PageMode /UseOutlines";
    // Sheets of one page each are numbered as their pages are: the contents in small roman
    // numerals, then the listing from 1.
    if (!tocSheets.sheets.empty() && s.places.places.size() == 1)
        catalog += " /PageLabels <</Nums [0 <</S /r>> " + std::to_string(tocSheets.sheets.size()) + " <</S /D>>]>>";
    s.file->object(s.catalog, catalog + ">>");
    const int info = s.file->reserve();
    s.file->object(info, "<</Title " + PdfTextString(s.options.title) + " /Creator (Quillory) /Producer (Quillory)>>");
    s.file->finish(s.catalog, info);
    s.file.reset();
    s.replacing->commit();
}

// A file written beside the target can be thrown away; the target itself, written directly, cannot.
bool PdfFileCanvas::canStartOver() const {
    return m->replacing && m->replacing->writePath() != m->path;
}

void PdfFileCanvas::startOver() {
    auto fresh = std::make_unique<State>();
    fresh->path = m->path;
    fresh->locale = m->locale;
    fresh->givenSheet = m->givenSheet;
    const ListingPages::Options options = m->options;
    m->file.reset(); // lets its second thread finish first
    m->replacing->discard();
    m = std::move(fresh);
    open(options);
}

void PdfFileCanvas::abandon() {
    m->file.reset(); // lets its second thread finish first
    if (!m->replacing)
        throw AppError(QStringLiteral("Path/File access error: ") + m->path, AppError::PathFileAccess);
    m->replacing->markFailed();
    m->replacing->commit();
}

} // namespace quillory
