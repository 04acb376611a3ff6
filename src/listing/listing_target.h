#pragma once

#include "listing/listing_layout.h"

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
};

} // namespace quillory
