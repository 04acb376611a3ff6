#pragma once

#include "listing/listing_layout.h"

#include <utility>
#include <vector>

namespace quillory {

/// Where a listing's pages go: a PDF file or a printer. The layout paints on it as a canvas.
class ListingTarget : public ListingLayout::Canvas {
public:
    /// Opens the target and gives the measures of its pages; throws AppError when it cannot.
    virtual ListingLayout::Frame open(const ListingPages::Options& options) = 0;
    /// Completes the document after the last page; throws AppError when it cannot be saved or printed.
    virtual void close() = 0;
    /// Gives the document up after a failure already reported: the file it would replace stays as
    /// it was. Throws the AppError that says the document was not made.
    virtual void abandon() = 0;

    /// Whether what was written can be thrown away and written anew: a file written beside the
    /// target can; pages already sent to a stream or a printer cannot.
    virtual bool canStartOver() const { return false; }
    /// Throws away every page written and opens the target again, with the options and measures it
    /// was opened with; called only where canStartOver. Throws AppError when it cannot be opened.
    virtual void startOver() {}

    /// Whether the pages must know the whole listing before the first is made: a printer cannot go
    /// back to a page, so its count of pages and its table of contents are found first.
    virtual bool needsTotals() const { return false; }
    /// The count of listing pages and where each entry starts (its name and page), before the first
    /// page; a table of contents, when the options ask for one, is made here.
    virtual void setTotals(int pages, const std::vector<std::pair<QString, int>>& entries) {
        (void)pages;
        (void)entries;
    }
};

} // namespace quillory
