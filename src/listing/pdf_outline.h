#pragma once

#include "listing/pdf_object.h"

#include <memory>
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
PdfValue PdfDestination(const PdfMark& mark);

/// An item of the outline, a row of a reader's sidebar, and the items under it.
struct PdfOutlineItem {
    QString title;
    const PdfMark* target = nullptr; // the first entry at or below the item
    bool open = false;               // its children show without a click
    std::vector<std::unique_ptr<PdfOutlineItem>> children;

    // Set by PdfCountOutline: the rows its descendants show while it is open, negated while it is
    // closed; for the root, the rows of the whole outline.
    int count = 0;
    int object = 0; // set as it is written
};

/// The outline of `marks`, under a root whose children are its top items: an item per entry,
/// named by its display name. Names that are paths are nested by folder, under one item for the
/// folder they all share; an item of a folder leads to its first entry. The top items are open.
PdfOutlineItem PdfOutlineOf(const std::vector<PdfMark>& marks);

/// Sets every item's count, in one pass over the tree; returns the rows `root` shows when open.
int PdfCountOutline(PdfOutlineItem& root);

/// Writes the outline under `root` (counted); returns the outline's object, 0 when it has no items.
int WriteOutline(PdfFile& file, PdfOutlineItem& root);

} // namespace quillory
