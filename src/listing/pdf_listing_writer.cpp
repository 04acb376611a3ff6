/*
 * Feeds a listing's entries through a ListingLayout onto a ListingTarget. begin opens the target;
 * entryHeader, contents, note and endEntry then pass each step either straight to the layout or,
 * when the target needs totals, into a spool. finish replays that spool after a counting pass has
 * told the target the page count and where each entry starts. A first entry given by firstEntry
 * may be revised until finish, and where the target can start over, later entries are kept aside
 * so finish can lay everything out again. The first AppError stops every later step and makes
 * finish abandon the target.
 */
#include "listing/pdf_listing_writer.h"

#include "highlight/highlighted_contents.h"
#include "listing/listing_layout.h"
#include "listing/listing_spool.h"
#include "listing/painter_canvas.h"
#include "listing/pdf_file_canvas.h"
#include "platform/app_error.h"

#include <QPrinter>

namespace quillory {

PdfListingWriter::PdfListingWriter(const QString& path, const QLocale& locale)
    : m_target(std::make_unique<PdfFileCanvas>(path, locale)), m_layout(std::make_unique<ListingLayout>(*m_target)) {}

// Paper and orientation come from the printer's page layout, with the default locale.
PdfListingWriter::PdfListingWriter(const QString& path, const QPrinter& paperOf)
    : m_target(std::make_unique<PdfFileCanvas>(path, QLocale(), paperOf.pageLayout())),
      m_layout(std::make_unique<ListingLayout>(*m_target)) {}

PdfListingWriter::PdfListingWriter(QPrinter* printer)
    : m_target(MakePrinterCanvas(printer)), m_layout(std::make_unique<ListingLayout>(*m_target)) {}

PdfListingWriter::~PdfListingWriter() = default;

void PdfListingWriter::begin(const Options& options) {
    // A second call does nothing. The frame the target returns is kept, because the counting pass
    // and a fresh layout after starting over both begin with it.
    if (m_begun)
        return;
    m_options = options;
    m_frame = m_target->open(options);
    m_layout->begin(options, m_frame);
    // With a spool nothing reaches the target before finish, since page totals are known only once
    // every entry has been laid out.
    if (m_target->needsTotals())
        m_spool = std::make_unique<ListingSpool>();
    startHighlighting();
    m_begun = true;
}

void PdfListingWriter::startHighlighting() {
    if (m_options.highlight && !m_options.namesOnly)
        m_highlighted = std::make_unique<HighlightedContents>([this](QStringView text, HighlightKind kind) {
            m_target->setInk(kind);
            m_layout->write(text);
        });
}

// The target's first failure is reported; after it the listing is not laid out any further, and
// the finish reports that the document was not made.
template <typename Step> void PdfListingWriter::guarded(Step step) {
    // After the first failure every guarded step is skipped; the failure itself is rethrown to the
    // caller once it is recorded.
    if (m_failed)
        return;
    try {
        step();
    } catch (const AppError&) {
        m_failed = true;
        throw;
    }
}

void PdfListingWriter::entryHeader(const QString& displayName, const QDateTime& modified) {
    if (!m_begun || m_finished)
        return;
    m_inEntry = true;
    guarded([&] {
        // The kept copy records the step too, so a later start over can replay it.
        keep([&](ListingSpool& kept) { kept.entry(displayName, modified); });
        m_spool ? m_spool->entry(displayName, modified) : layEntry(displayName, modified);
    });
}

void PdfListingWriter::contents(const QString& piece) {
    if (m_inEntry && !m_finished)
        guarded([&] {
            keep([&](ListingSpool& kept) { kept.contents(piece); });
            m_spool ? m_spool->contents(piece) : layContents(piece);
        });
}

void PdfListingWriter::note(const QString& text) {
    if (m_inEntry && !m_finished)
        guarded([&] {
            keep([&](ListingSpool& kept) { kept.note(text); });
            m_spool ? m_spool->note(text) : layNote(text);
        });
}

void PdfListingWriter::endEntry() {
    if (!m_inEntry || m_finished)
        return;
    m_inEntry = false;
    guarded([&] {
        keep([&](ListingSpool& kept) { kept.endEntry(); });
        m_spool ? m_spool->endEntry() : layEnd();
    });
}

void PdfListingWriter::firstEntry(const QString& displayName, const QString& text) {
    // Only one first entry is taken, and only while no entry is open.
    if (!m_begun || m_finished || m_hasFirst || m_inEntry)
        return;
    m_hasFirst = true;
    m_firstName = displayName;
    m_firstText = text;
    // Pages laid out at the end take the first entry's last contents then.
    if (m_spool)
        return;
    // Without a spool the first entry is laid out at once. Entries are kept aside only for a
    // target that can start over, and only those after this one; finish lays the first entry from
    // its saved text.
    guarded([&] { layFirstEntry(); });
    if (!m_target->canStartOver())
        return;
    try {
        m_kept = std::make_unique<ListingSpool>();
    } catch (const AppError&) {
        // No room to keep the entries aside: the first entry stays as it was given.
    }
}

// The entries kept aside serve only a revised first entry: when they cannot be kept, the listing
// goes on and its first entry stays as it was given.
template <typename Step> void PdfListingWriter::keep(Step step) {
    // Once the kept copy is dropped it stays dropped, and finish then leaves the first pages as
    // written even after a revision.
    if (!m_kept)
        return;
    try {
        step(*m_kept);
    } catch (const AppError&) {
        m_kept.reset();
    }
}

void PdfListingWriter::reviseFirstEntry(const QString& text) {
    // Only the text is recorded here; it takes effect in the counting pass or at finish.
    if (!m_hasFirst || m_finished || text == m_firstText)
        return;
    m_revisedText = text;
    m_revised = true;
}

void PdfListingWriter::layFirstEntry() {
    // The first entry is laid out with a null modification time.
    layEntry(m_firstName, QDateTime());
    layContents(m_revised ? m_revisedText : m_firstText);
    layEnd();
}

void PdfListingWriter::finish() {
    if (!m_begun || m_finished)
        return;
    m_finished = true;
    // After a failure the target is abandoned and never closed.
    if (m_failed) {
        m_target->abandon();
        return;
    }
    guarded([&] {
        const ListingSpool::Steps lay{
            [this](const QString& name, const QDateTime& modified) { layEntry(name, modified); },
            [this](const QString& piece) { layContents(piece); }, [this](const QString& text) { layNote(text); },
            [this] { layEnd(); }};
        // Counting comes first, so the target has its totals before any page is drawn. Then the
        // first entry goes, and then the spooled entries in order.
        if (m_spool) {
            countPages();
            if (m_hasFirst)
                layFirstEntry();
            m_spool->replay(lay);
        } else if (m_kept && m_revised) {
            // The pages written showed the first contents: the listing is laid out anew after the
            // revised ones, which may take more or fewer pages.
            layEnd();
            m_target->startOver();
            m_layout = std::make_unique<ListingLayout>(*m_target);
            m_layout->begin(m_options, m_frame);
            m_highlighted.reset();
            startHighlighting();
            layFirstEntry();
            m_kept->replay(lay);
        }
        // Closes an entry the caller left open without endEntry.
        layEnd();
        m_layout->finish();
        m_target->close();
    });
}

int PdfListingWriter::pageCount() const {
    // Asks the current layout, so after a start over it counts the pages laid out again.
    return m_layout->pageCount();
}

namespace {

// Lays a listing out without painting it, to learn its pages: how many, and where each entry starts.
class CountingCanvas : public ListingLayout::Canvas {
public:
    // Measuring goes to the real target, so headings and which characters draw, and with them the
    // page breaks, match the pass that draws.
    explicit CountingCanvas(ListingLayout::Canvas& measures) : m_measures(measures) {}

    qreal prepareHeading(const QString& displayName, qreal room) override {
        return m_measures.prepareHeading(displayName, room);
    }
    bool draws(char32_t c) override { return m_measures.draws(c); }
    void startPage(int number, const QString&, const QDateTime&) override { m_page = number; }
    // Each entry is recorded with the page number that startPage last gave.
    void markEntry(const QString& displayName, qreal) override { entries.emplace_back(displayName, m_page); }
    void drawHeading(qreal, qreal) override {}
    void drawNote(qreal, const QString&) override {}
    void startRow(qreal) override {}
    void drawGutterMark(char32_t, int) override {}
    void drawCharacter(char32_t, int, int) override {}
    void skipCell() override {}
    void endRow() override {}

    std::vector<std::pair<QString, int>> entries;

private:
    ListingLayout::Canvas& m_measures;
    int m_page = 0;
};

} // namespace

// Follows the same order as finish's spool path, so the pages counted are the pages later drawn.
void PdfListingWriter::countPages() {
    CountingCanvas counting(*m_target);
    ListingLayout layout(counting);
    layout.begin(m_options, m_frame);
    if (m_hasFirst) {
        layout.startEntry(m_firstName);
        layout.write(m_revised ? m_revisedText : m_firstText);
        layout.finishEntry();
    }
    m_spool->replay({[&](const QString& name, const QDateTime& modified) {
                         // The previous entry is finished before the next starts, as layEntry does
                         // with layEnd.
                         layout.finishEntry();
                         layout.startEntry(name, modified);
                     },
                     [&](const QString& piece) { layout.write(piece); },
                     [&](const QString& text) { layout.writeNote(text); }, [&] { layout.finishEntry(); }});
    layout.finish();
    m_target->setTotals(layout.pageCount(), counting.entries);
}

// Laying out.

void PdfListingWriter::layEntry(const QString& displayName, const QDateTime& modified) {
    // An entry left open is closed before the next one starts.
    layEnd();
    m_layout->startEntry(displayName, modified);
    if (m_highlighted)
        m_highlighted->startEntry(displayName);
}

void PdfListingWriter::layContents(const QString& piece) {
    // Contents and notes that arrive outside an entry are dropped.
    if (!m_layout->inEntry())
        return;
    if (m_highlighted)
        m_highlighted->write(piece);
    else
        m_layout->write(piece);
}

void PdfListingWriter::layNote(const QString& text) {
    if (m_layout->inEntry())
        m_layout->writeNote(text);
}

// What the highlighting still holds of the entry (a last line without a break) goes out before it ends.
void PdfListingWriter::layEnd() {
    if (!m_layout->inEntry())
        return;
    if (m_highlighted) {
        m_highlighted->finishEntry();
        // The ink goes back to plain after a highlighted entry, so what follows is not drawn in
        // its last kind.
        m_target->setInk(HighlightKind::Plain);
    }
    m_layout->finishEntry();
}

} // namespace quillory
