#pragma once

#include "listing/listing_target.h"

#include <memory>

class QPrinter;

namespace quillory {

/// The listing painted on `printer`, on its own paper, with QPainter; each page goes to the printer
/// as soon as it is full. A canvas given up before it is closed aborts the print job.
std::unique_ptr<ListingTarget> MakePrinterCanvas(QPrinter* printer);

} // namespace quillory
