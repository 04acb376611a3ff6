#pragma once

#include "listing/listing_layout.h"
#include "platform/listing_pages.h"

#include <memory>

#include <QLocale>
#include <QString>

class QPrinter;

namespace quillory {

class HighlightedContents;
class ListingSpool;
class ListingTarget;

/// The listing laid out in pages as it is written: straight into a PDF file (with an outline, and a
/// table of contents when asked), or painted on a printer the caller configured (print dialog).
/// Margins are 15 mm; every page has the name of the entry it shows and its file's date at its head
/// and its number at its foot, also when two or four pages share a sheet. Contents are set in
/// DejaVu Sans Mono (the system's monospaced font where it is missing), embedded in the PDF.
///
/// Needs a QGuiApplication.
class PdfListingWriter : public ListingPages {
public:
    /// Writes a PDF file at `path` on the paper and orientation of the options begin is given; paper
    /// by locale is A4 or Letter, as `locale` uses.
    explicit PdfListingWriter(const QString& path, const QLocale& locale = QLocale());
    /// Writes a PDF file at `path` on the paper and orientation set on `paperOf` (a printer printing
    /// to a file).
    PdfListingWriter(const QString& path, const QPrinter& paperOf);
    /// Prints on `printer`, on its own paper; the printer must outlive the writer. A writer given up
    /// before finish aborts the print job.
    explicit PdfListingWriter(QPrinter* printer);
    ~PdfListingWriter() override;

    PdfListingWriter(const PdfListingWriter&) = delete;
    PdfListingWriter& operator=(const PdfListingWriter&) = delete;

    void begin(const Options& options) override;
    void entryHeader(const QString& displayName, const QDateTime& modified = QDateTime()) override;
    void contents(const QString& piece) override;
    void note(const QString& text) override;
    void endEntry() override;
    void finish() override;
    /// Laid out at once; where the file can be written anew, the entries after it are also kept
    /// aside, so that a revised first entry lays the whole listing out again.
    void firstEntry(const QString& displayName, const QString& text) override;
    void reviseFirstEntry(const QString& text) override;

    /// The pages started so far.
    int pageCount() const;

private:
    template <typename Step> void guarded(Step step);
    template <typename Step> void keep(Step step);
    // The listing laid out as it comes, or from the spool.
    void layEntry(const QString& displayName, const QDateTime& modified);
    void layContents(const QString& piece);
    void layNote(const QString& text);
    void layEnd();
    void countPages();
    void layFirstEntry();
    void startHighlighting();

    // The file or printer, painted by the layout in rows and pages; it comes first, as the layout
    // paints on it.
    std::unique_ptr<ListingTarget> m_target;
    std::unique_ptr<ListingLayout> m_layout;
    std::unique_ptr<HighlightedContents> m_highlighted; // when the contents are highlighted
    std::unique_ptr<ListingSpool> m_spool;              // when the pages need the whole listing first
    std::unique_ptr<ListingSpool> m_kept;               // the entries after a first entry that may change
    // The first entry, its contents as it was given and as revised.
    QString m_firstName, m_firstText, m_revisedText;
    bool m_hasFirst = false;
    bool m_revised = false;
    Options m_options;
    ListingLayout::Frame m_frame;
    bool m_inEntry = false;
    bool m_begun = false;
    bool m_finished = false;
    bool m_failed = false; // reported once; nothing more is laid out
};

} // namespace quillory
