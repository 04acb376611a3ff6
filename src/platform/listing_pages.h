#pragma once

#include "platform/listing_options.h"

#include <QDateTime>
#include <QString>

namespace quillory {

/// A printed listing, laid out on pages as it is written: for each entry its display name,
/// optionally followed by the file's contents or by a note in their place. The calls come in this
/// order: begin; for every entry entryHeader, then contents pieces or one note (or neither), then
/// endEntry; finally finish. Pages are emitted while the listing is written, so its length is not
/// bounded by memory.
class ListingPages {
public:
    using Options = ListingOptions;

    virtual ~ListingPages() = default;

    /// Opens the target; throws AppError when it cannot be written.
    virtual void begin(const Options& options) = 0;

    /// Starts an entry with its display name (a full path or a bare file name) and the time its file
    /// was last modified, invalid when that is not known; the running head shows both.
    virtual void entryHeader(const QString& displayName, const QDateTime& modified = QDateTime()) = 0;

    /// A piece of the entry's decoded contents. Pieces may split lines anywhere, also between CR
    /// and LF; tabs, CR LF, CR, LF and form feeds are laid out, other control characters are shown
    /// as placeholders. Throws AppError when the target fails while pages are written.
    virtual void contents(const QString& piece) = 0;

    /// A line shown in place of the contents, such as "(binary file, 1234 bytes)".
    virtual void note(const QString& text) = 0;

    /// Ends the entry; contents that stop inside a line end that line here.
    virtual void endEntry() = 0;

    /// Writes a first entry whose contents may change once the listing is written, as the tree of
    /// a stopped listing names only the files written: right after begin, in place of entryHeader,
    /// contents and endEntry.
    virtual void firstEntry(const QString& displayName, const QString& text) {
        entryHeader(displayName);
        contents(text);
        endEntry();
    }

    /// Gives the first entry new contents, after the last entry and before finish: pages that can
    /// be laid out again show them (and every page after them) as if they had come first; pages
    /// already sent where they cannot be taken back keep the first contents.
    virtual void reviseFirstEntry(const QString& text) { (void)text; }

    /// Ends the document; throws AppError when it cannot be saved or printed.
    virtual void finish() = 0;
};

} // namespace quillory
