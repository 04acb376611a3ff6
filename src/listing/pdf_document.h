#pragma once

#include "listing/pdf_file.h"
#include "listing/pdf_object.h"
#include "listing/pdf_outline.h"

#include <string>
#include <utility>
#include <vector>

#include <QString>

namespace quillory {

class PdfFonts;
class ReplacingFile;

/// Sheets under one node of the page tree: a reader finds a page among many small nodes far faster
/// than in one list of thousands.
inline constexpr size_t PdfSheetGroup = 32;

/// The sheets of a run of pages (the listing, or its contents) and their nodes in the page tree,
/// one for every PdfSheetGroup sheets.
struct PdfSheetRun {
    std::vector<int> sheets;
    std::vector<int> groups;
};

/// A link on a sheet to a mark, over a box in points from the sheet's foot.
struct PdfLink {
    double left = 0, bottom = 0, right = 0, top = 0;
    PdfMark target;
};

/// How the sheets from `firstSheet` (from 0) are numbered: "D" 1, 2, 3; "r" i, ii, iii.
struct PdfPageLabel {
    int firstSheet = 0;
    std::string style;
};

/// A PDF document: its object numbers, pages in a tree of nodes, the outline, the page labels,
/// the document's information, and at the end the cross-reference table and trailer. What the
/// sheets show and the fonts come from the canvas; every dictionary is made here.
class PdfDocument {
public:
    explicit PdfDocument(ReplacingFile& file);

    int reserve() { return m_file.reserve(); }

    /// The size of every sheet in points, and the resources their contents use.
    void setSheets(double width, double height, int resources);
    /// Starts a sheet of `run`; returns its object, where marks and links on it point.
    int startSheet(PdfSheetRun& run);
    /// A link on the sheet started last.
    void addLink(const PdfLink& link);
    /// Writes the sheet started last, showing `contents`.
    void endSheet(std::string contents);

    /// Object `object`: a form of `contents` over the box `left bottom right top`.
    void writeForm(int object, double left, double bottom, double right, double top, int resources,
                   std::string contents);
    /// Object `object`: the resources, every font used and the forms by name; writes the fonts.
    void writeResources(int object, PdfFonts& fonts, const std::vector<std::pair<std::string, int>>& forms);

    /// Writes the outline of `marks`, the page tree of `runs` in order, the catalog with `labels`,
    /// the information with `title`, and the table and trailer. Throws AppError when the file
    /// could not be written.
    void finish(const std::vector<const PdfSheetRun*>& runs, const std::vector<PdfMark>& marks,
                const std::vector<PdfPageLabel>& labels, const QString& title);

private:
    PdfValue pageNodes(const std::vector<const PdfSheetRun*>& runs);
    std::string crossReference(const PdfFile::Layout& layout, int info) const;

    PdfFile m_file;
    int m_catalog = 0;
    int m_pages = 0;

    double m_sheetWidth = 0, m_sheetHeight = 0;
    int m_resources = 0;
    int m_sheet = 0;       // the sheet started last
    int m_sheetParent = 0; // its node in the page tree
    PdfArray m_links{PdfSpacing::After};
};

} // namespace quillory
