#include "listing/listing_layout.h"

#include "listing/printable_text.h"

#include <utility>

namespace quillory {

namespace {

constexpr int NumberDigits = 6;
// "↪" starts a continued row: every font used here has it, and it reads as "carried over".
constexpr char32_t ContinuationMark = 0x21AA;

} // namespace

int ListingLayout::gutterColumns(const ListingPages::Options& options) {
    return options.lineNumbers && !options.namesOnly ? NumberDigits + 1 : 2;
}

ListingLayout::ContentsPages ListingLayout::contentsPages(size_t rows, const Frame& frame, qreal lineSpacing) {
    ContentsPages pages;
    pages.top = frame.bodyTop;
    pages.rowHeight = lineSpacing * ContentsRowSpacing;
    pages.perPage = qMax(1, int((frame.bodyBottom - frame.bodyTop) / pages.rowHeight));
    pages.pages = int((rows + size_t(pages.perPage) - 1) / size_t(pages.perPage));
    return pages;
}

void ListingLayout::begin(const ListingPages::Options& options, const Frame& frame) {
    m_options = options;
    if (options.namesOnly) {
        // A name is one row; a page or a number of its own would spread a long list thin.
        m_options.pagePerFile = false;
        m_options.lineNumbers = false;
    }
    m_frame = frame;
    m_gutterColumns = gutterColumns(options);
}

// Pages.

void ListingLayout::openPage() {
    m_canvas.startPage(m_pageNumber + 1, m_entryName, m_entryModified);
    m_pageOpen = true;
    ++m_pageNumber;
    m_cursorY = m_frame.bodyTop;
    m_bodyEmpty = true;
    m_entryRowsOnPage = false;
    m_breakPending = false;
}

// Makes room for `height` below the cursor, plus `gap` when the page already holds something;
// a new page starts when that does not fit, when a form feed asked for one, or on `pageBreak`.
void ListingLayout::makeRoom(qreal height, qreal gap, bool pageBreak) {
    if (!m_pageOpen) {
        openPage();
        return;
    }
    if (m_bodyEmpty)
        return;
    if (pageBreak || m_breakPending || m_cursorY + gap + height > m_frame.bodyBottom) {
        openPage();
        return;
    }
    m_cursorY += gap;
}

// Entries.

void ListingLayout::startEntry(const QString& displayName, const QDateTime& modified) {
    m_inEntry = true;
    m_entryName = displayName;
    m_entryModified = modified;
    m_headingPending = true;
    m_linesDone = 0;
    m_lineHasRow = false;
    m_lineHadFormFeed = false;
    m_sourceColumn = 0;
    m_afterCarriageReturn = false;
    m_pendingHighSurrogate = 0;
    m_entryRowsOnPage = false;
    if (m_options.namesOnly) {
        m_headingPending = false;
        m_markPending = true;
        nameRow(displayName);
        return;
    }
    // A heading is never taller than a page's body, so that it and the rows after it stay on paper.
    const qreal room = m_frame.bodyBottom - m_frame.bodyTop - 2 * m_frame.ruleGap;
    m_headingHeight = m_canvas.prepareHeading(displayName, room);
}

// The name laid out as a line of the grid: a long one continues on the next row, and line breaks
// or tabs in it show as placeholders, so that every name is one line.
void ListingLayout::nameRow(const QString& name) {
    for (const char32_t c : name.toUcs4()) {
        if (c == u' ')
            space();
        else
            put(c);
    }
    endLine();
    m_linesDone = 0;
}

// The heading goes on a page only together with `following` (the first rows of contents), so
// a name never stands alone at the foot of a page.
void ListingLayout::placeHeading(qreal following) {
    makeRoom(m_headingHeight + 2 * m_frame.ruleGap + following, m_frame.entryGap, m_options.pagePerFile);
    const qreal top = m_cursorY;
    m_canvas.markEntry(m_entryName, top);
    m_cursorY += m_headingHeight + m_frame.ruleGap;
    m_canvas.drawHeading(top, m_cursorY);
    m_cursorY += m_frame.ruleGap;
    m_bodyEmpty = false;
    m_headingPending = false;
}

void ListingLayout::finishEntry() {
    if (!m_inEntry)
        return;
    if (std::exchange(m_pendingHighSurrogate, char16_t(0)))
        take(Placeholder);
    m_afterCarriageReturn = false;
    if (m_lineHasRow || m_lineHadFormFeed)
        endLine();
    if (m_headingPending)
        placeHeading(0);
    m_breakPending = false;
    m_inEntry = false;
}

void ListingLayout::finish() {
    finishEntry();
    if (!m_pageOpen)
        openPage();
}

void ListingLayout::writeNote(const QString& text) {
    if (m_headingPending)
        placeHeading(m_frame.rowHeight);
    makeRoom(m_frame.rowHeight, 0, false); // below a heading that fills its page, on the next
    m_canvas.drawNote(m_cursorY, text);
    m_cursorY += m_frame.rowHeight;
    m_bodyEmpty = false;
    m_entryRowsOnPage = true;
}

// Rows: one line of the grid. A source line longer than the grid continues on further rows.

void ListingLayout::openRow() {
    if (m_headingPending)
        placeHeading(2 * m_frame.rowHeight);
    makeRoom(m_frame.rowHeight, 0, false);
    if (std::exchange(m_markPending, false))
        m_canvas.markEntry(m_entryName, m_cursorY);
    m_canvas.startRow(m_cursorY);
    if (m_lineHasRow) {
        m_canvas.drawGutterMark(ContinuationMark, m_gutterColumns - 2);
    } else if (m_options.lineNumbers) {
        const QString number = QString::number(m_linesDone + 1);
        const int first = m_gutterColumns - 1 - int(number.size());
        for (qsizetype i = 0; i < number.size(); ++i)
            m_canvas.drawGutterMark(number.at(i).unicode(), first + int(i));
    }
    m_rowOpen = true;
    m_lineHasRow = true;
    m_column = 0;
    m_bodyEmpty = false;
    m_entryRowsOnPage = true;
}

void ListingLayout::closeRow() {
    m_canvas.endRow();
    m_cursorY += m_frame.rowHeight;
    m_rowOpen = false;
}

void ListingLayout::endLine() {
    // An empty line is a row of its own; a line that held only a form feed has shown itself
    // as the page break.
    if (!m_lineHasRow && !m_lineHadFormFeed)
        openRow();
    if (m_rowOpen)
        closeRow();
    ++m_linesDone;
    m_lineHasRow = false;
    m_lineHadFormFeed = false;
    m_sourceColumn = 0;
}

void ListingLayout::formFeed() {
    m_lineHadFormFeed = true;
    if (m_rowOpen)
        closeRow();
    // Only a page that already shows some of this entry's contents is ended early.
    if (m_entryRowsOnPage)
        m_breakPending = true;
}

void ListingLayout::space() {
    if (!m_rowOpen)
        openRow();
    else if (m_column >= m_frame.columns)
        wrap();
    m_canvas.skipCell();
    ++m_column;
    ++m_sourceColumn;
}

void ListingLayout::tab() {
    for (auto n = m_options.tabWidth - m_sourceColumn % m_options.tabWidth; n > 0; --n)
        space();
}

void ListingLayout::wrap() {
    closeRow();
    openRow();
}

void ListingLayout::put(char32_t c) {
    if (!m_rowOpen)
        openRow();
    int span = 1;
    if (c < 0x20 || IsUnprintable(c))
        c = Placeholder;
    else if (c >= 0x7F && IsInvisibleFormat(c))
        return;
    else if (c >= 0x7F && !m_canvas.draws(c))
        c = Placeholder;
    else if (c >= 0x7F)
        span = CellsOf(c);
    if (span > 0 && m_column + span > m_frame.columns && m_column > 0)
        wrap();
    m_canvas.drawCharacter(c, span, m_column);
    m_column += span;
    m_sourceColumn += span;
}

void ListingLayout::write(QStringView piece) {
    const char16_t* s = piece.utf16();
    const qsizetype n = piece.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s[i];
        if (m_pendingHighSurrogate) {
            const char16_t high = std::exchange(m_pendingHighSurrogate, char16_t(0));
            if (QChar::isLowSurrogate(c)) {
                take(QChar::surrogateToUcs4(high, char16_t(c)));
                continue;
            }
            take(Placeholder);
        }
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 == n) {
                m_pendingHighSurrogate = char16_t(c); // its other half comes with the next piece
                continue;
            }
            if (QChar::isLowSurrogate(s[i + 1]))
                c = QChar::surrogateToUcs4(char16_t(c), s[++i]);
        }
        take(c);
    }
}

void ListingLayout::take(char32_t c) {
    if (m_afterCarriageReturn) {
        m_afterCarriageReturn = false;
        if (c == u'\n')
            return;
    }
    switch (c) {
    case u'\n':
        endLine();
        break;
    case u'\r':
        endLine();
        m_afterCarriageReturn = true;
        break;
    case u'\t':
        tab();
        break;
    case u'\f':
        formFeed();
        break;
    case u' ':
        space();
        break;
    default:
        put(c);
    }
}

} // namespace quillory
