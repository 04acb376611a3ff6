#include "listing/pdf_file_canvas_state.h"

// The contents pages and the page tree, written once the listing's pages are known.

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
            text(*running, ContentsFoot(number, contents.pages), frame.contentsFootX(), footerBaseline, MarkInk);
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
        annotations += "<</Type /Annot /Subtype /Link /Border [0 0 0] /Rect [" + PdfNumber(left) + ' ' +
                       PdfNumber(sheetY(top + rowHeight)) + ' ' + PdfNumber(left + t.m11() * width) + ' ' +
                       PdfNumber(sheetY(top)) + "] /Dest " + PdfDestination(mark) + ">> ";
    }
    endSheet();
}

std::string PdfFileCanvas::State::writePageNodes(const PdfSheetRun& run) {
    std::string nodes;
    for (size_t group = 0; group < run.groups.size(); ++group) {
        const size_t first = group * PdfSheetGroup;
        const size_t end = std::min(run.sheets.size(), first + PdfSheetGroup);
        std::string kids;
        for (size_t i = first; i < end; ++i)
            kids += std::to_string(run.sheets[i]) + " 0 R ";
        file->object(run.groups[group], "<</Type /Pages /Parent " + std::to_string(pages) + " 0 R /Count " +
                                            std::to_string(end - first) + " /Kids [" + kids + "]>>");
        nodes += std::to_string(run.groups[group]) + " 0 R ";
    }
    return nodes;
}

} // namespace quillory
