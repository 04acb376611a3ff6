/*
 * Builds a page's frame from what a canvas measured, and the strings and positions for running
 * heads, feet and contents rows. Distances given in points are converted to device units with
 * unitsPerInch / 72.
 */
#include "listing/page_frame.h"

namespace quillory {

PageFrame PageFrameOf(const PageMeasures& measures) {
    // At 600 units per inch, 8 pt gives 8 * 600 / 72 ≈ 66.7 units.
    const auto points = [&measures](qreal pt) { return pt * measures.unitsPerInch / 72; };
    PageFrame frame;
    frame.width = measures.page.width();
    frame.height = measures.page.height();
    const qreal runningHeight = measures.runningAscent + measures.runningDescent;
    frame.runningBaseline = measures.runningAscent;
    frame.runningRuleY = runningHeight + points(2);
    frame.bodyTop = frame.runningRuleY + points(8);
    // The foot's baseline sits one descent above the bottom edge, so its descenders reach the
    // edge.
    frame.footerBaseline = frame.height - measures.runningDescent;
    // Leaves the foot's full height plus 8 pt below the body.
    frame.bodyBottom = frame.height - runningHeight - points(8);
    frame.headingRuleWidth = points(0.6);
    frame.ruleGap = points(2.5);
    frame.cell = measures.cell;
    frame.rowHeight = measures.rowHeight;
    frame.entryGap = measures.rowHeight;
    frame.textLeft = measures.gutterColumns * measures.cell;
    // With a width of 4800, textLeft of 300 and a cell of 60, this gives 75 columns; it is never
    // below 1, even when the gutter fills the page.
    frame.columns = qMax(1, int((frame.width - frame.textLeft) / frame.cell));
    return frame;
}

QString ContentsTitle() {
    return QStringLiteral("Contents");
}

QString ContentsFoot(int number, int pages) {
    return ContentsTitle() + u' ' + QString::number(number) + QStringLiteral(" of ") + QString::number(pages);
}

QString PageFootLead(int number) {
    return QStringLiteral("Page ") + QString::number(number) + QStringLiteral(" of ");
}

QString PageFoot(int number, int total) {
    // With a total of 0, page 3 reads "Page 3".
    return total > 0 ? PageFootLead(number) + QString::number(total)
                     : QStringLiteral("Page ") + QString::number(number);
}

QString RunningHeadDate(const QDateTime& modified) {
    return modified.isValid() ? modified.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

RunningHead RunningHeadOf(qreal width, const QDateTime& modified, const TextWidth& widthOf) {
    RunningHead head;
    head.date = RunningHeadDate(modified);
    qreal room = width;
    if (!head.date.isEmpty()) {
        const qreal dateWidth = widthOf(head.date);
        head.dateX = width - dateWidth;
        // The name's room also loses three spaces' width, which keeps it apart from the date.
        room -= dateWidth + 3 * widthOf(QStringLiteral(" "));
    }
    // Clamped to 0 when the date is wider than the page.
    head.nameRoom = qMax<qreal>(0, room);
    return head;
}

ContentsRow ContentsRowOf(qreal width, const QString& page, const TextWidth& widthOf) {
    const qreal pageWidth = widthOf(page);
    // The name's room stops twice the width of two spaces short of the page number.
    return {width - pageWidth, width - pageWidth - 2 * widthOf(QStringLiteral("  "))};
}

HighlightRgb InkColour(Ink ink) {
    if (ink == MarkInk)
        return {0x6E, 0x6E, 0x6E};
    // Any ink below MarkInk is the highlight kind of the same number.
    return HighlightColour(HighlightKind(ink));
}

} // namespace quillory
