/*
 * Writes a listing as a PDF file, keeping all of its working state in one State object so that
 * startOver can replace that state whole. open works out the sheet, where pages go on it, the text
 * roles and the page frame, and opens the file and the document. Each page is startPage followed
 * by headings, notes, marks and rows; each row is startRow, its characters and endRow, which emits
 * the glyphs. close ends the last sheet, adds the contents pages, writes the page-count form and
 * the resources, finishes the document and commits the file.
 */
#include "listing/pdf_file_canvas.h"

#include "listing/listing_fonts.h"
#include "listing/page_frame.h"
#include "listing/pdf_document.h"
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

// 72 points to the inch over 25.4 millimetres to the inch gives about 2.835 points per millimetre.
constexpr qreal PointsPerMillimeter = 72 / 25.4;

} // namespace

PdfFileCanvas::PdfFileCanvas(const QString& path, const QLocale& locale, std::optional<QPageLayout> sheet)
    : m_state(std::make_unique<State>()) {
    m_state->path = path;
    m_state->locale = locale;
    m_state->givenSheet = std::move(sheet);
}

PdfFileCanvas::~PdfFileCanvas() = default;

ListingLayout::Frame PdfFileCanvas::open(const ListingPages::Options& options) {
    m_state->options = options;
    const QMarginsF margins(SheetMarginMillimeters, SheetMarginMillimeters, SheetMarginMillimeters,
                            SheetMarginMillimeters);
    QPageLayout sheet = m_state->givenSheet ? *m_state->givenSheet : PdfSheet(options, m_state->locale, margins);
    sheet.setUnits(QPageLayout::Millimeter);
    // With the minimum margins cleared, the fixed margins can be set whatever minimum the given
    // layout carried.
    sheet.setMinimumMargins(QMarginsF());
    sheet.setMargins(margins);
    const QRectF full = sheet.fullRect(QPageLayout::Point);
    m_state->sheetWidth = full.width();
    m_state->sheetHeight = full.height();
    m_state->area = sheet.paintRect(QPageLayout::Point);
    m_state->places =
        PlacesOnSheet(m_state->area.size(), options.pagesPerSheet, SheetGapMillimeters * PointsPerMillimeter);
    m_state->width = m_state->places.page.width();
    m_state->height = m_state->places.page.height();

    // The resources and the count form take the numbers after the catalog and the root, 3 and 4,
    // so every sheet and foot can refer to them before close writes them.
    m_state->replacing = std::make_unique<ReplacingFile>(m_state->path);
    m_state->document = std::make_unique<PdfDocument>(*m_state->replacing);
    m_state->resources = m_state->document->reserve();
    m_state->total = m_state->document->reserve();
    m_state->document->setSheets(m_state->sheetWidth, m_state->sheetHeight, m_state->resources);

    const FontFamilies& families = ListingFonts();
    // A font size of zero or less falls back to the default.
    const qreal size = options.fontSize > 0 ? options.fontSize : ListingPages::Options::DefaultFontSize;
    m_state->mono = std::make_unique<PdfTextRole>(m_state->fonts, PdfRoleFont(families.mono, false, false, true), size);
    m_state->heading = std::make_unique<PdfTextRole>(m_state->fonts, PdfRoleFont(families.sans, true, false, false),
                                                     size * HeadingRatio);
    m_state->running = std::make_unique<PdfTextRole>(m_state->fonts, PdfRoleFont(families.sans, false, false, false),
                                                     size * RunningRatio);
    m_state->note = std::make_unique<PdfTextRole>(m_state->fonts, PdfRoleFont(families.sans, false, true, false), size);
    m_state->monoCodes.assign(0x10000, PdfFonts::Code{-2, 0, 0});

    PlacedGlyph probe;
    qreal advance = 0;
    // The advance of M in the mono face is the width of one cell.
    m_state->mono->place(U'M', 0, 0, probe, advance);
    PageMeasures measures;
    measures.page = m_state->places.page;
    measures.runningAscent = m_state->running->ascent();
    measures.runningDescent = m_state->running->descent();
    measures.cell = advance;
    measures.rowHeight = m_state->mono->lineSpacing();
    measures.gutterColumns = ListingLayout::gutterColumns(options);
    const PageFrame frame = PageFrameOf(measures);
    m_state->content = std::make_unique<PdfContent>(m_state->fonts);
    m_state->content->setPageHeight(m_state->height);
    m_state->content->setLeading(frame.rowHeight);
    m_state->frame = frame;
    return frame;
}

// Pages.

void PdfFileCanvas::startPage(int number, const QString& entryName, const QDateTime& modified) {
    m_state->pageNumber = number;
    m_state->beginPage(number, m_state->sheets);
    m_state->head(entryName, modified);
    // The count of pages is known only at the end: it is drawn by one form every page shows.
    const QString page = PageFootLead(number);
    const qreal pageWidth = m_state->running->width(page);
    const qreal totalWidth = m_state->running->width(QString::number(number)); // about as wide as the count
    const qreal x = m_state->frame.footX(pageWidth, totalWidth);
    m_state->text(*m_state->running, page, x, m_state->frame.footerBaseline, MarkInk);
    // The form's origin sits just after the lead text. PDF's y runs up from the sheet's foot, so
    // the baseline is flipped: with a height of 800 and the foot baseline at 780, the form is
    // placed at 20.
    m_state->content->graphics("q 1 0 0 1 " + PdfNumber(x + pageWidth) + ' ' +
                               PdfNumber(m_state->height - m_state->frame.footerBaseline) + " cm /Total Do Q\n");
}

qreal PdfFileCanvas::prepareHeading(const QString& displayName, qreal room) {
    m_state->headingLines.clear();
    std::vector<PlacedGlyph> glyphs;
    std::vector<qreal> ends; // where each glyph ends
    std::vector<bool> breakAfter;
    qreal x = 0;
    // A character that neither the face nor Placeholder can draw is dropped. breakAfter marks
    // where a line may end.
    for (const char32_t c : PrintableLine(displayName).toUcs4()) {
        PlacedGlyph placed;
        qreal advance = 0;
        if (!m_state->heading->place(c, x, 0, placed, advance) &&
            !m_state->heading->place(Placeholder, x, 0, placed, advance))
            continue;
        glyphs.push_back(placed);
        x += advance;
        ends.push_back(x);
        breakAfter.push_back(c == u' ' || c == u'/' || c == u'\\' || c == u'-' || c == u'_' || c == u'.');
    }
    // fit is the number of lines `room` holds, at least one: 50 points of room at 20 points a line
    // gives 2.
    const size_t fit = size_t(qMax<qreal>(1, room / m_state->heading->lineSpacing()));
    const QString ellipsis(QChar(0x2026));
    const qreal ellipsisWidth = m_state->heading->width(ellipsis);
    // A long name wraps after a space or a separator where it can, anywhere where it cannot.
    size_t start = 0;
    qreal offset = 0;
    while (start < glyphs.size()) {
        size_t end = start;
        // end stops at the first glyph whose right edge passes the page width, measured from the
        // start of this line.
        while (end < glyphs.size() && ends[end] - offset <= m_state->width)
            ++end;
        // The line is cut when glyphs remain but this is the last line fit allows.
        const bool cut = end < glyphs.size() && m_state->headingLines.size() + 1 == fit;
        if (cut) {
            // The last line the page holds ends in "…" where the rest of the name would follow.
            while (end > start && ends[end - 1] - offset + ellipsisWidth > m_state->width)
                --end;
        } else if (end < glyphs.size()) {
            size_t at = end;
            // This backs off to the last break character. When there is none past the first glyph,
            // the line keeps what fits, and always at least one glyph, so a glyph wider than the
            // page still moves the loop on.
            while (at > start + 1 && !breakAfter[at - 1])
                --at;
            end = at > start + 1 ? at : std::max(end, start + 1);
        }
        std::vector<PlacedGlyph> line(glyphs.begin() + qsizetype(start), glyphs.begin() + qsizetype(end));
        // Glyphs are shifted back by the width of the lines before them, so every line starts at x
        // 0.
        for (PlacedGlyph& g : line)
            g.x -= offset;
        if (cut) {
            // The ellipsis goes after the last glyph kept, or at 0 when no glyph fits beside it.
            m_state->heading->line(ellipsis, end > start ? ends[end - 1] - offset : 0, 0, line);
            m_state->headingLines.push_back(std::move(line));
            break;
        }
        m_state->headingLines.push_back(std::move(line));
        offset = ends[end - 1];
        start = end;
    }
    // An empty name still takes one line, so the height returned is never zero.
    if (m_state->headingLines.empty())
        m_state->headingLines.emplace_back();
    return qreal(m_state->headingLines.size()) * m_state->heading->lineSpacing();
}

void PdfFileCanvas::drawHeading(qreal top, qreal ruleY) {
    qreal baseline = top + m_state->heading->ascent();
    for (const std::vector<PlacedGlyph>& line : m_state->headingLines) {
        m_state->content->text(line, m_state->heading->size(), baseline);
        baseline += m_state->heading->lineSpacing();
    }
    m_state->content->rule(0, m_state->width, ruleY, m_state->frame.headingRuleWidth, 0);
}

void PdfFileCanvas::drawNote(qreal top, const QString& text) {
    // The baseline is the one a listing row at `top` would have, since startRow also uses the mono
    // ascent.
    m_state->text(*m_state->note, text, m_state->frame.textLeft, top + m_state->mono->ascent(), MarkInk);
}

void PdfFileCanvas::markEntry(const QString& displayName, qreal top) {
    // A mark keeps the page number, the sheet's object and the height on the sheet; the outline
    // and the contents links point there.
    m_state->marks.push_back(PdfMark{displayName, m_state->pageNumber, m_state->sheetObject, m_state->sheetY(top)});
}

// Rows.

void PdfFileCanvas::startRow(qreal top) {
    m_state->row.clear();
    m_state->baseline = top + m_state->mono->ascent();
    // -1 means there is no base character yet for a following mark to compose with.
    m_state->lastBase = -1;
}

void PdfFileCanvas::drawGutterMark(char32_t c, int column) {
    m_state->put(c, m_state->frame.gutterX(column), MarkInk);
}

bool PdfFileCanvas::draws(char32_t c) {
    return m_state->mono->glyphs().glyph(c).font >= 0;
}

void PdfFileCanvas::setInk(HighlightKind kind) {
    m_state->ink = quint8(kind);
}

void PdfFileCanvas::drawCharacter(char32_t c, int cells, int column) {
    qreal x = m_state->frame.contentsX(column);
    if (cells == 0) {
        // A letter and the mark after it, as the one precomposed character the font has (e and
        // U+0301 as é): drawn as one glyph, it also reads back as one character.
        if (m_state->lastBase >= 0) {
            // Precomposed yields 0 when no such character exists. The composed character is used
            // only when a font has it, and the base keeps its x and ink.
            const char32_t composed = Precomposed(m_state->lastBaseChar, c);
            const PdfGlyphs::Glyph glyph = composed ? m_state->mono->glyphs().glyph(composed) : PdfGlyphs::Glyph{};
            if (glyph.font >= 0) {
                PlacedGlyph& base = m_state->row[size_t(m_state->lastBase)];
                base = PlacedGlyph{m_state->monoCode(composed, glyph), glyph.font, glyph.id, base.x, base.ink};
                m_state->lastBaseChar = composed;
                return;
            }
        }
        // Otherwise the mark is drawn alone. Its advance is in thousandths of the size: 600 at
        // size 10 is 6 points, more than half of a 6-point cell, so the mark moves back one cell.
        m_state->put(c, x, m_state->ink);
        // A mark drawn with an advance of its own belongs over the cell before it.
        if (!m_state->row.empty() && column > 0 &&
            m_state->row.back().code.advance * m_state->mono->size() / 1000 > m_state->frame.cell / 2)
            m_state->row.back().x -= m_state->frame.cell;
        return;
    }
    // This is the row index the base will take. If put adds no glyph, the index is reset, so no
    // mark composes with a glyph that was never drawn.
    m_state->lastBase = qsizetype(m_state->row.size());
    m_state->lastBaseChar = c;
    m_state->put(c, x, m_state->ink);
    if (qsizetype(m_state->row.size()) == m_state->lastBase)
        m_state->lastBase = -1;
}

void PdfFileCanvas::skipCell() {
    // An empty cell ends any composing, so a mark after it is drawn alone.
    m_state->lastBase = -1;
}

void PdfFileCanvas::endRow() {
    m_state->content->text(m_state->row, m_state->mono->size(), m_state->baseline);
    m_state->row.clear();
}

void PdfFileCanvas::close() {
    State& s = *m_state;
    // The last listing sheet is ended before the contents pages start sheets in a run of their
    // own.
    s.endSheet();
    PdfSheetRun tocSheets;
    if (s.options.tableOfContents && !s.marks.empty())
        s.writeTableOfContents(tocSheets);

    // The count of pages, which every foot shows through this form.
    std::vector<PlacedGlyph> glyphs;
    // pageNumber now holds the number of the last page, which is the count the form shows.
    const qreal end = s.running->line(QString::number(s.pageNumber), 0, MarkInk, glyphs);
    PdfContent total(s.fonts);
    total.text(glyphs, s.running->size(), 0);
    // The form's box reaches one font size below the baseline, two sizes above it and one point
    // past the end of the text.
    s.document->writeForm(s.total, 0, -s.running->size(), end + 1, 2 * s.running->size(), s.resources, total.take());
    // The resources are written after the contents pages, so the fonts those pages use are
    // included.
    s.document->writeResources(s.resources, s.fonts, {{"Total", s.total}});
    // Sheets of one page each are numbered as their pages are: the contents in small roman
    // numerals, then the listing from 1.
    std::vector<PdfPageLabel> labels;
    // Labels are set only when each sheet holds one page: with 3 contents sheets, the numbering
    // runs i to iii and then 1 from the fourth sheet.
    if (!tocSheets.sheets.empty() && s.places.places.size() == 1)
        labels = {{0, "r"}, {int(tocSheets.sheets.size()), "D"}};
    // The contents run comes first, so it precedes the listing in the page tree.
    s.document->finish({&tocSheets, &s.sheets}, s.marks, labels, s.options.title);
    // The document is destroyed before the commit, so its thread has stopped before the file is
    // committed.
    s.document.reset();
    s.replacing->commit();
}

// A file written beside the target can be thrown away; the target itself, written directly, cannot.
bool PdfFileCanvas::canStartOver() const {
    return m_state->replacing && m_state->replacing->writePath() != m_state->path;
}

void PdfFileCanvas::startOver() {
    auto fresh = std::make_unique<State>();
    fresh->path = m_state->path;
    fresh->locale = m_state->locale;
    fresh->givenSheet = m_state->givenSheet;
    // The options are copied before the old state is replaced, because open needs them.
    const ListingPages::Options options = m_state->options;
    m_state->document.reset(); // stops its second thread first
    m_state->replacing->discard();
    m_state = std::move(fresh);
    open(options);
}

void PdfFileCanvas::abandon() {
    m_state->document.reset(); // stops its second thread first
    // Without a ReplacingFile, open never got as far as making one, and this throws a path error
    // instead.
    if (!m_state->replacing)
        throw AppError(QStringLiteral("Path/File access error: ") + m_state->path, AppError::PathFileAccess);
    m_state->replacing->markFailed();
    m_state->replacing->commit();
}

} // namespace quillory
