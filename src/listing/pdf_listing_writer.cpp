#include "listing/pdf_listing_writer.h"

#include "listing/highlighted_contents.h"
#include "listing/listing_layout.h"
#include "listing/painter_canvas.h"
#include "listing/pdf_file_canvas.h"
#include "platform/app_error.h"

#include <QPrinter>

namespace quillory {

PdfListingWriter::PdfListingWriter(const QString& path, const QLocale& locale)
    : m_target(std::make_unique<PdfFileCanvas>(path, locale)), m_layout(std::make_unique<ListingLayout>(*m_target)) {}

PdfListingWriter::PdfListingWriter(const QString& path, const QPrinter& paperOf)
    : m_target(std::make_unique<PdfFileCanvas>(path, QLocale(), paperOf.pageLayout())),
      m_layout(std::make_unique<ListingLayout>(*m_target)) {}

PdfListingWriter::PdfListingWriter(QPrinter* printer)
    : m_target(MakePrinterCanvas(printer)), m_layout(std::make_unique<ListingLayout>(*m_target)) {}

PdfListingWriter::~PdfListingWriter() = default;

void PdfListingWriter::begin(const Options& options) {
    if (m_begun)
        return;
    m_layout->begin(options, m_target->open(options));
    if (options.highlight && !options.namesOnly)
        m_highlighted = std::make_unique<HighlightedContents>([this](QStringView text, HighlightKind kind) {
            m_target->setInk(kind);
            m_layout->write(text);
        });
    m_begun = true;
}

// The target's first failure is reported; after it the listing is not laid out any further, and
// the finish reports that the document was not made.
template <typename Step> void PdfListingWriter::guarded(Step step) {
    if (m_failed)
        return;
    try {
        step();
    } catch (const AppError&) {
        m_failed = true;
        throw;
    }
}

// What the highlighting still holds of the entry (a last line without a break) goes out before it ends.
void PdfListingWriter::endContents() {
    if (!m_highlighted || !m_layout->inEntry())
        return;
    m_highlighted->finishEntry();
    m_target->setInk(HighlightKind::Plain);
}

void PdfListingWriter::entryHeader(const QString& displayName, const QDateTime& modified) {
    if (!m_begun || m_finished)
        return;
    guarded([&] {
        endContents();
        m_layout->finishEntry();
        m_layout->startEntry(displayName, modified);
        if (m_highlighted)
            m_highlighted->startEntry(displayName);
    });
}

void PdfListingWriter::contents(const QString& piece) {
    if (!m_layout->inEntry())
        return;
    guarded([&] {
        if (m_highlighted)
            m_highlighted->write(piece);
        else
            m_layout->write(piece);
    });
}

void PdfListingWriter::note(const QString& text) {
    if (m_layout->inEntry())
        guarded([&] { m_layout->writeNote(text); });
}

void PdfListingWriter::endEntry() {
    if (m_begun && !m_finished)
        guarded([&] {
            endContents();
            m_layout->finishEntry();
        });
}

void PdfListingWriter::finish() {
    if (!m_begun || m_finished)
        return;
    m_finished = true;
    if (m_failed) {
        m_target->abandon();
        return;
    }
    guarded([&] {
        endContents();
        m_layout->finish();
        m_target->close();
    });
}

int PdfListingWriter::pageCount() const {
    return m_layout->pageCount();
}

} // namespace quillory
