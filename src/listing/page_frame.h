#pragma once

#include "highlight/highlight_palette.h"

#include <functional>

#include <QDateTime>
#include <QSizeF>
#include <QString>

namespace quillory {

/// The measures of a listing page, in device units from its top left: the running head at the top
/// with a rule under it, the page number at the foot, and the body between, where the layout places
/// headings and rows of a monospaced grid. The printer and the PDF file draw the same frame.
struct PageFrame {
    qreal width = 0; // of a page
    qreal height = 0;
    qreal runningBaseline = 0;
    qreal runningRuleY = 0;
    qreal footerBaseline = 0;
    qreal headingRuleWidth = 0; // the running head's rule is half as thick
    qreal cell = 0;             // of the grid
    qreal textLeft = 0;         // where the contents start, right of the gutter

    // What the layout places rows by.
    qreal bodyTop = 0;    // below the running head
    qreal bodyBottom = 0; // above the page number
    qreal rowHeight = 0;
    qreal entryGap = 0; // above a heading that follows other rows on its page
    qreal ruleGap = 0;  // above and below the rule under a heading
    int columns = 0;    // the contents cells of a row

    qreal runningRuleWidth() const { return headingRuleWidth / 2; }
    /// Where a line number's digit or a continuation mark in gutter column `column` starts.
    qreal gutterX(int column) const { return column * cell; }
    /// Where contents column `column` starts.
    qreal contentsX(int column) const { return textLeft + column * cell; }
    /// Where a centred foot starts: `leadWidth` wide, then `countWidth` for a count drawn apart.
    qreal footX(qreal leadWidth, qreal countWidth = 0) const { return (width - leadWidth - countWidth) / 2; }
    /// Where a contents page's foot starts: at the left edge, under the names of its rows.
    qreal contentsFootX() const { return 0; }
};

/// What a canvas measures of its page and fonts, for PageFrameOf.
struct PageMeasures {
    QSizeF page; // in device units
    qreal unitsPerInch = 72;
    qreal runningAscent = 0; // of the running head's font
    qreal runningDescent = 0;
    qreal cell = 0;      // the advance of the contents' font
    qreal rowHeight = 0; // its line spacing
    int gutterColumns = 0;
};

/// The frame of a page: 2 pt between the running head and its rule, 8 pt between that rule and the
/// body and between the body and the foot, 2.5 pt on each side of a heading's 0.6 pt rule.
PageFrame PageFrameOf(const PageMeasures& measures);

/// How far apart the rows of a table of contents are, in lines of their font: a little apart, as
/// each row is a link to click.
inline constexpr qreal ContentsRowSpacing = 1.2;

/// The title a contents page is headed with.
QString ContentsTitle();
/// A contents page's foot: "Contents 1 of 2".
QString ContentsFoot(int number, int pages);
/// A listing page's foot up to its count, "Page 3 of ", for a canvas that draws the count apart.
QString PageFootLead(int number);
/// A listing page's foot: "Page 3 of 7", or "Page 3" while the count is not known (0).
QString PageFoot(int number, int total);

/// The width `text` takes in a canvas's font.
using TextWidth = std::function<qreal(const QString&)>;

/// A running head: the time the page's file was modified on the right, when known, and the room
/// left of it for the entry's name, which is shortened in the middle to fit.
struct RunningHead {
    QString date; // empty when not known
    qreal dateX = 0;
    qreal nameRoom = 0;
};
RunningHead RunningHeadOf(qreal width, const QDateTime& modified, const TextWidth& widthOf);

/// When a page's file was modified, as its running head shows it: "2026-12-13 10:42", local time;
/// empty when not known.
QString RunningHeadDate(const QDateTime& modified);

/// A row of a table of contents: the page number at the right edge, and the room for the entry's
/// name from the left edge, shortened in the middle to fit.
struct ContentsRow {
    qreal pageX = 0;
    qreal nameRoom = 0;
};
ContentsRow ContentsRowOf(qreal width, const QString& page, const TextWidth& widthOf);

/// What text and rules are drawn in: a kind of highlighting by its number (0 is plain), or the grey
/// of marks (line numbers, continuation marks, notes, the running head and the foot).
using Ink = quint8;
inline constexpr Ink MarkInk = HighlightKindCount;
inline constexpr int InkCount = MarkInk + 1;

/// The colour of an ink on white paper.
HighlightRgb InkColour(Ink ink);

} // namespace quillory
