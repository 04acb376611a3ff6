#pragma once

#include <string>
#include <vector>

#include <QString>

namespace quillory {

class PdfFile;

/// Where an entry of the listing starts: its name, the listing page, and the spot on the sheet.
struct PdfMark {
    QString name;
    int page = 0;
    int sheetObject = 0;
    double y = 0; // from the sheet's foot, as a PDF destination gives it
};

/// A link target for a mark: its sheet, with the view's top at the mark.
std::string PdfDestination(const PdfMark& mark);

/// Writes the outline of `marks`: an item per entry, named by its display name. Names that are
/// paths are nested by folder, under one item for the folder they all share; an item of a folder
/// leads to its first entry. Returns the outline's object, 0 when there are no marks.
int WriteOutline(PdfFile& file, const std::vector<PdfMark>& marks);

} // namespace quillory
