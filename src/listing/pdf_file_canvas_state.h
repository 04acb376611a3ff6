#pragma once

// What the PDF file canvas keeps while it writes, shared by its pages and its contents pages.

#include "listing/listing_fonts.h"
#include "listing/page_frame.h"
#include "listing/pdf_document.h"
#include "listing/pdf_file_canvas.h"
#include "listing/pdf_fonts.h"
#include "listing/pdf_outline.h"
#include "listing/pdf_page_text.h"
#include "listing/sheet_setup.h"
#include "platform/replacing_file.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QFont>
#include <QLocale>
#include <QPageLayout>
#include <QRectF>
#include <QString>

namespace quillory {

struct PdfFileCanvas::State {
    QString path;
    QLocale locale;
    std::optional<QPageLayout> givenSheet;
    ListingPages::Options options;
    // The file comes before its document, which goes first.
    std::unique_ptr<ReplacingFile> replacing;
    std::unique_ptr<PdfDocument> document;
    PdfFonts fonts;
    std::unique_ptr<PdfTextRole> mono, heading, running, note;

    // Objects known from the start: the resources every sheet uses, and the form of the page count.
    int resources = 0, total = 0;

    // The sheet and where pages go on it, in points.
    qreal sheetWidth = 0, sheetHeight = 0;
    QRectF area;
    SheetPlaces places;
    qreal width = 0, height = 0; // of a page

    PdfSheetRun sheets;  // of the listing
    int sheetObject = 0; // the sheet being made
    ListingLayout::Frame frame;
    std::unique_ptr<PdfContent> content; // of the sheet being made
    bool sheetOpen = false, pageOpen = false;
    int pageNumber = 0;
    size_t place = 0;
    std::vector<PdfMark> marks;

    // The heading prepared last: its lines of glyphs.
    std::vector<std::vector<PlacedGlyph>> headingLines;
    // The row being made.
    std::vector<PlacedGlyph> row;
    qreal baseline = 0;
    quint8 ink = 0;
    qsizetype lastBase = -1; // the letter a mark may still join, in `row`
    char32_t lastBaseChar = 0;
    std::vector<PdfFonts::Code> monoCodes; // by BMP character; resource -2 when not looked up

    // A point of the page at `y` from its top, as the sheet's y from its foot.
    qreal sheetY(qreal y) const {
        const QTransform& t = places.places[place];
        return sheetHeight - area.top() - t.dy() - t.m11() * y;
    }

    void startSheet(PdfSheetRun& run) {
        sheetObject = document->startSheet(run);
        sheetOpen = true;
    }

    void endPage() {
        if (pageOpen)
            content->graphics("Q\n");
        pageOpen = false;
    }

    void endSheet() {
        endPage();
        if (!sheetOpen)
            return;
        document->endSheet(content->take());
        sheetOpen = false;
    }

    // Starts page `number` of a run of pages whose sheets go to `run`.
    void beginPage(int number, PdfSheetRun& run) {
        place = size_t(number - 1) % places.places.size();
        if (place == 0) {
            endSheet();
            startSheet(run);
        } else {
            endPage();
        }
        const QTransform& t = places.places[place];
        const qreal s = t.m11();
        content->graphics("q " + PdfNumber(s) + " 0 0 " + PdfNumber(s) + ' ' + PdfNumber(area.left() + t.dx()) + ' ' +
                          PdfNumber(sheetHeight - area.top() - t.dy() - s * height) + " cm\n");
        pageOpen = true;
    }

    void text(PdfTextRole& role, const QString& line, qreal x, qreal baselineY, quint8 inkOf) {
        std::vector<PlacedGlyph> glyphs;
        role.line(line, x, inkOf, glyphs);
        content->text(glyphs, role.size(), baselineY);
    }

    void head(const QString& name, const QDateTime& modified) {
        const RunningHead shape =
            RunningHeadOf(width, modified, [this](const QString& line) { return running->width(line); });
        if (!shape.date.isEmpty())
            text(*running, shape.date, shape.dateX, frame.runningBaseline, MarkInk);
        text(*running, running->elided(name, shape.nameRoom), 0, frame.runningBaseline, MarkInk);
        content->rule(0, width, frame.runningRuleY, frame.runningRuleWidth(), MarkInk);
    }

    PdfFonts::Code monoCode(char32_t c, const PdfGlyphs::Glyph& glyph) {
        if (c < 0x10000 && monoCodes[c].resource != -2)
            return monoCodes[c];
        const PdfFonts::Code code = fonts.code(glyph.font, glyph.id, QString::fromUcs4(&c, 1));
        if (c < 0x10000)
            monoCodes[c] = code;
        return code;
    }

    void put(char32_t c, qreal x, quint8 inkOf) {
        const PdfGlyphs::Glyph glyph = mono->glyphs().glyph(c);
        if (glyph.font < 0)
            return;
        row.push_back(PlacedGlyph{monoCode(c, glyph), glyph.font, glyph.id, x, inkOf});
    }

    void writeTableOfContents(PdfSheetRun& tocSheets);
};

} // namespace quillory
