#include "listing/pdf_file_canvas_state.h"

// The contents pages, made once the listing's pages are known.

namespace quillory {

// The table of contents: a row for every entry with the page it starts on, each a link there. It
// is made after the listing, when those pages are known, and goes before it in the document.
void PdfFileCanvas::State::writeTableOfContents(PdfSheetRun& tocSheets) {
    PdfTextRole rows(fonts, PdfRoleFont(ListingFonts().sans, false, false, false), mono->size());
    const qreal rowHeight = rows.lineSpacing() * 1.2;
    content->setLeading(rowHeight);
    const int perPage = qMax(1, int((frame.bodyBottom - frame.bodyTop) / rowHeight));
    const int tocPages = int((marks.size() + size_t(perPage) - 1) / size_t(perPage));
    const QString title = QStringLiteral("Contents");
    for (size_t i = 0; i < marks.size(); ++i) {
        const int number = int(i) / perPage + 1;
        const int rowOnPage = int(i) % perPage;
        if (rowOnPage == 0) {
            beginPage(number, tocSheets);
            head(title, QString());
            text(*running, title + u' ' + QString::number(number) + QStringLiteral(" of ") + QString::number(tocPages),
                 0, footerBaseline, MarkInk);
        }
        const PdfMark& mark = marks[i];
        const qreal top = frame.bodyTop + rowOnPage * rowHeight;
        const qreal baselineY = top + rows.ascent();
        const QString page = QString::number(mark.page);
        const qreal pageWidth = rows.width(page);
        text(rows, page, width - pageWidth, baselineY, 0);
        const qreal room = width - pageWidth - 2 * rows.width(QStringLiteral("  "));
        text(rows, rows.elided(mark.name, room), 0, baselineY, 0);
        const QTransform& t = places.places[place];
        const qreal left = area.left() + t.dx();
        document->addLink(PdfLink{left, sheetY(top + rowHeight), left + t.m11() * width, sheetY(top), mark});
    }
    endSheet();
}

} // namespace quillory
