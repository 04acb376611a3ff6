#pragma once

#include "highlight/highlight_span.h"
#include "listing/page_frame.h"
#include "platform/listing_pages.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

namespace quillory {

/// Lays a listing out in rows and pages of a monospaced grid, as it is written: wraps lines longer
/// than the grid, expands tabs, numbers lines, follows line breaks and form feeds, starts a page
/// when the next rows do not fit, and keeps a heading together with the first rows of its entry.
/// A heading taller than a page is cut to fill one, and its rows follow on the next.
/// A names-only listing is a row per name instead. What is placed where goes to a Canvas, in device units from the top
/// of the printable area.
class ListingLayout {
public:
    /// Paints what the layout places. Gutter columns count cells from the left edge, contents
    /// columns from where the contents start.
    class Canvas {
    public:
        virtual ~Canvas() = default;
        /// Lays out the heading for the entry called `displayName`, wrapped to the page's width, and
        /// returns its height. Lines past `room` are cut, the last one kept ending in "…"; one line
        /// is always kept.
        virtual qreal prepareHeading(const QString& displayName, qreal room) = 0;
        /// Ends the page before, when `number` is not the first, and starts page `number`, whose
        /// running head names `entryName` and the time it was modified (none when invalid).
        virtual void startPage(int number, const QString& entryName, const QDateTime& modified) = 0;
        /// The heading prepared last, with its top at `top` and the rule under it at `ruleY`.
        virtual void drawHeading(qreal top, qreal ruleY) = 0;
        /// A note standing in for the contents, in the row at `top`.
        virtual void drawNote(qreal top, const QString& text) = 0;
        /// A row of contents starts at `top`.
        virtual void startRow(qreal top) = 0;
        /// A digit of a line number, or the mark of a continued row.
        virtual void drawGutterMark(char32_t c, int column) = 0;
        /// Whether the character can be shown: one no font has is laid out as the placeholder.
        virtual bool draws(char32_t c) = 0;
        /// A printable, visible character filling `cells` cells from `column` (0 for a combining
        /// mark, which goes over the character before it).
        virtual void drawCharacter(char32_t c, int cells, int column) = 0;
        /// A blank cell: a mark after it has nothing to combine with.
        virtual void skipCell() = 0;
        /// The row started last is complete.
        virtual void endRow() = 0;
        /// The characters drawn from now on are of this kind, for their colour.
        virtual void setInk(HighlightKind kind) { (void)kind; }
        /// The entry called `displayName` starts here on the current page: its heading, or its
        /// row in a listing of names, has its top at `top`.
        virtual void markEntry(const QString& displayName, qreal top) {
            (void)displayName;
            (void)top;
        }
    };

    /// The measures of the page and the grid, in device units.
    using Frame = PageFrame;

    /// Where the rows of a table of contents go, on pages of their own before the listing: as many
    /// as fit in a page's body, from its top, ContentsRowSpacing lines of their font apart.
    struct ContentsPages {
        qreal top = 0;
        qreal rowHeight = 0;
        int perPage = 1;
        int pages = 0;

        /// The contents page that row `row` is on, from 1.
        int pageOf(size_t row) const { return int(row) / perPage + 1; }
        /// Whether row `row` starts its page.
        bool startsPage(size_t row) const { return int(row) % perPage == 0; }
        qreal topOf(size_t row) const { return top + int(row) % perPage * rowHeight; }
    };
    /// Where `rows` rows of contents go on pages of `frame`, in a font whose lines are `lineSpacing`
    /// apart.
    static ContentsPages contentsPages(size_t rows, const Frame& frame, qreal lineSpacing);

    /// The cells left of the contents: the line numbers, or room for the mark of a continued row.
    static int gutterColumns(const ListingPages::Options& options);

    explicit ListingLayout(Canvas& canvas) : m_canvas(canvas) {}

    void begin(const ListingPages::Options& options, const Frame& frame);
    void startEntry(const QString& displayName, const QDateTime& modified = QDateTime());
    void write(QStringView piece);
    void writeNote(const QString& text);
    void finishEntry();
    /// Ends the entry and starts a page if there is none yet, so that a listing has at least one.
    void finish();

    bool inEntry() const { return m_inEntry; }
    /// The pages started so far.
    int pageCount() const { return m_pageNumber; }

private:
    void openPage();
    void makeRoom(qreal height, qreal gap, bool pageBreak);
    void placeHeading(qreal following);
    void openRow();
    void closeRow();
    void endLine();
    void formFeed();
    void space();
    void tab();
    void wrap();
    void put(char32_t c);
    void nameRow(const QString& name);
    void take(char32_t c);

    Canvas& m_canvas;
    ListingPages::Options m_options;
    Frame m_frame;
    int m_gutterColumns = 0;

    // The page being laid out.
    int m_pageNumber = 0;
    bool m_pageOpen = false;
    qreal m_cursorY = 0; // top of the next row
    bool m_bodyEmpty = true;
    bool m_entryRowsOnPage = false;
    bool m_breakPending = false; // a form feed asked for a new page before the next row

    // The entry, its current source line and row.
    bool m_inEntry = false;
    QString m_entryName;
    QDateTime m_entryModified;
    qreal m_headingHeight = 0;
    bool m_headingPending = false;
    bool m_markPending = false; // a name's row marks its entry
    qint64 m_linesDone = 0;
    bool m_lineHasRow = false;
    bool m_lineHadFormFeed = false;
    qint64 m_sourceColumn = 0; // a line may be a whole file of any size
    bool m_afterCarriageReturn = false;
    char16_t m_pendingHighSurrogate = 0;
    bool m_rowOpen = false;
    int m_column = 0;
};

} // namespace quillory
