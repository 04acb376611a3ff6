#include "listing/pdf_file_canvas_state.h"

// The contents pages, made once the listing's pages are known.

namespace quillory {

// The table of contents: a row for every entry with the page it starts on, each a link there. It
// is made after the listing, when those pages are known, and goes before it in the document.
void PdfFileCanvas::State::writeTableOfContents(PdfSheetRun& tocSheets) {
    PdfTextRole rows(fonts, PdfRoleFont(ListingFonts().sans, false, false, false), mono->size());
    const ListingLayout::ContentsPages contents = ListingLayout::contentsPages(marks.size(), frame, rows.lineSpacing());
    const qreal rowHeight = contents.rowHeight;
    content->setLeading(rowHeight);
    for (size_t i = 0; i < marks.size(); ++i) {
        if (contents.startsPage(i)) {
            const int number = contents.pageOf(i);
            beginPage(number, tocSheets);
            head(ContentsTitle(), QDateTime());
            text(*running, ContentsFoot(number, contents.pages), frame.contentsFootX(), frame.footerBaseline, MarkInk);
        }
        const PdfMark& mark = marks[i];
        const qreal top = contents.topOf(i);
        const qreal baselineY = top + rows.ascent();
        const QString page = QString::number(mark.page);
        const ContentsRow contentsRow =
            ContentsRowOf(width, page, [&rows](const QString& line) { return rows.width(line); });
        text(rows, page, contentsRow.pageX, baselineY, 0);
        text(rows, rows.elided(mark.name, contentsRow.nameRoom), 0, baselineY, 0);
        const QTransform& t = places.places[place];
        const qreal left = area.left() + t.dx();
        document->addLink(PdfLink{left, sheetY(top + rowHeight), left + t.m11() * width, sheetY(top), mark});
    }
    endSheet();
}

} // namespace quillory
