#include "listing/painter_canvas.h"

#include "highlight/highlight_palette.h"
#include "listing/listing_fonts.h"
#include "listing/listing_glyphs.h"
#include "listing/page_frame.h"
#include "listing/printable_text.h"
#include "listing/sheet_setup.h"
#include "platform/app_error.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QList>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

namespace quillory {

namespace {

QColor InkQColor(Ink ink) {
    const HighlightRgb rgb = InkColour(ink);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// The running head: the name on the left, shortened in the middle where it is long, the date on the
// right when known, and the rule under them.
void DrawRunningHead(QPainter& painter, const QFontMetricsF& metrics, const PageFrame& frame, const QString& name,
                     const QDateTime& modified) {
    const RunningHead head = RunningHeadOf(frame.width, modified,
                                           [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
    if (!head.date.isEmpty())
        painter.drawText(QPointF(head.dateX, frame.runningBaseline), head.date);
    painter.drawText(QPointF(0, frame.runningBaseline), metrics.elidedText(name, Qt::ElideMiddle, head.nameRoom));
    painter.drawLine(QLineF(0, frame.runningRuleY, frame.width, frame.runningRuleY));
}

class PainterCanvas final : public ListingTarget {
public:
    explicit PainterCanvas(QPrinter* target) : printer(target) {}

    QPrinter* printer;
    QPagedPaintDevice* device = nullptr;
    QPainter painter;
    ListingPages::Options options;
    SheetPlaces sheet; // where each page goes on its sheet
    bool finished = false;

    // Fonts and measures, in device units.
    QFont monoFont;
    QFont headingFont;
    QFont runningFont;
    QFont noteFont;
    ListingGlyphs fontGlyphs;
    std::unique_ptr<QTextLayout> heading;
    int headingShown = 0;                     // the lines of `heading` drawn
    std::unique_ptr<QTextLayout> headingTail; // the last line, cut with "…"; empty when none is
    qreal headingTailY = 0;
    qreal monoAscent = 0;
    PageFrame frame;
    int totalPages = 0; // 0 while not known
    bool contentsPainted = false;

    // The page being painted. Contents glyphs are collected per page and drawn in one run when the
    // page is done: far cheaper than a text layout per line.
    qreal baseline = 0;                 // of the current row
    QList<quint32> inkGlyphs[InkCount]; // by ink
    QList<QPointF> inkPositions[InkCount];
    int ink = 0;
    char32_t lastBase = 0;        // the last letter in inkGlyphs, while a mark may still join it
    qsizetype lastBaseGlyph = -1; // its place there, -1 when none
    int lastBaseInk = 0;
    QString fallbackText; // characters the monospaced font lacks, drawn with Qt's font fallback
    QPointF fallbackOrigin;

    ~PainterCanvas() override {
        if (!painter.isActive())
            return;
        if (!finished)
            printer->abort();
        painter.end();
    }

    static AppError targetFailure() { return AppError(QStringLiteral("Printer error"), AppError::PrinterError); }

    void checkTarget() const {
        if (printer->printerState() == QPrinter::Error)
            throw targetFailure();
    }

    ListingLayout::Frame open(const ListingPages::Options& listing) override {
        options = listing;
        const QMarginsF margins(SheetMarginMillimeters, SheetMarginMillimeters, SheetMarginMillimeters,
                                SheetMarginMillimeters);
        printer->setPageMargins(margins, QPageLayout::Millimeter);
        if (!options.title.isEmpty())
            printer->setDocName(options.title);
        device = printer;
        if (!painter.begin(device))
            throw targetFailure();
        return measure();
    }

    ListingLayout::Frame measure() {
        const FontFamilies& families = ListingFonts();
        const qreal dpi = device->logicalDpiY();
        const qreal contentsPoints = options.fontSize > 0 ? options.fontSize : ListingPages::Options::DefaultFontSize;

        monoFont = QFont(families.mono);
        monoFont.setPointSizeF(contentsPoints);
        monoFont.setStyleHint(QFont::Monospace);
        monoFont.setKerning(false);
        headingFont = QFont(families.sans);
        headingFont.setPointSizeF(contentsPoints * HeadingRatio);
        headingFont.setBold(true);
        runningFont = QFont(families.sans);
        runningFont.setPointSizeF(contentsPoints * RunningRatio);
        noteFont = QFont(families.sans);
        noteFont.setPointSizeF(contentsPoints);
        noteFont.setItalic(true);
        // Ligatures would turn "fi" in a name into one character that a search or a copy does not match.
        for (QFont* font : {&monoFont, &headingFont, &runningFont, &noteFont})
            font->setStyleStrategy(QFont::PreferNoShaping);

        sheet = PlacesOnSheet(QSizeF(device->width(), device->height()), options.pagesPerSheet,
                              SheetGapMillimeters * device->logicalDpiX() / 25.4);
        fontGlyphs.reset(monoFont, contentsPoints * dpi / 72, device, sheet.page.width());

        // Whole device units keep the numbers in the page content short; at a high resolution the
        // rounding is far below what a printer can show.
        const bool wholeUnits = dpi >= 600;
        const QFontMetricsF monoMetrics(monoFont, device);
        const qreal advance = monoMetrics.horizontalAdvance(QLatin1Char('M'));
        monoAscent = wholeUnits ? qRound(monoMetrics.ascent()) : monoMetrics.ascent();
        const QFontMetricsF running(runningFont, device);
        PageMeasures measures;
        measures.page = sheet.page;
        measures.unitsPerInch = dpi;
        measures.runningAscent = running.ascent();
        measures.runningDescent = running.descent();
        measures.cell = wholeUnits ? qRound(advance) : advance;
        measures.rowHeight = wholeUnits ? qRound(monoMetrics.lineSpacing()) : monoMetrics.lineSpacing();
        measures.gutterColumns = ListingLayout::gutterColumns(options);
        frame = PageFrameOf(measures);

        heading = std::make_unique<QTextLayout>(QString(), headingFont, device);
        QTextOption wrapping;
        wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        heading->setTextOption(wrapping);
        headingTail = std::make_unique<QTextLayout>(QString(), headingFont, device);
        QTextOption oneLine;
        oneLine.setWrapMode(QTextOption::NoWrap); // the "…" ends the line, never starts another
        headingTail->setTextOption(oneLine);
        return frame;
    }

    // Pages.

    bool needsTotals() const override { return true; }

    void setTotals(int pages, const std::vector<std::pair<QString, int>>& entries) override {
        totalPages = pages;
        if (options.tableOfContents && !entries.empty())
            paintContents(entries);
    }

    // The table of contents on pages of its own before the listing: every entry and the page it
    // starts on.
    void paintContents(const std::vector<std::pair<QString, int>>& entries) {
        QFont rowFont(ListingFonts().sans);
        rowFont.setPointSizeF(monoFont.pointSizeF());
        rowFont.setStyleStrategy(QFont::PreferNoShaping);
        const QFontMetricsF rows(rowFont, device);
        const QFontMetricsF running(runningFont, device);
        const ListingLayout::ContentsPages contents =
            ListingLayout::contentsPages(entries.size(), frame, rows.lineSpacing());
        for (size_t i = 0; i < entries.size(); ++i) {
            if (contents.startsPage(i)) {
                const int number = contents.pageOf(i);
                const size_t place = size_t(number - 1) % sheet.places.size();
                if (number > 1 && place == 0 && !device->newPage())
                    throw targetFailure();
                checkTarget();
                painter.setTransform(sheet.places[place]);
                painter.setFont(runningFont);
                painter.setPen(QPen(InkQColor(MarkInk), frame.runningRuleWidth()));
                DrawRunningHead(painter, running, frame, ContentsTitle(), QDateTime());
                painter.drawText(QPointF(frame.contentsFootX(), frame.footerBaseline),
                                 ContentsFoot(number, contents.pages));
                painter.setFont(rowFont);
                painter.setPen(InkQColor(0));
            }
            const qreal rowBaseline = contents.topOf(i) + rows.ascent();
            const QString page = QString::number(entries[i].second);
            const ContentsRow row =
                ContentsRowOf(frame.width, page, [&rows](const QString& text) { return rows.horizontalAdvance(text); });
            painter.drawText(QPointF(row.pageX, rowBaseline), page);
            painter.drawText(QPointF(0, rowBaseline),
                             rows.elidedText(shown(entries[i].first), Qt::ElideMiddle, row.nameRoom));
        }
        contentsPainted = true;
    }

    void startPage(int number, const QString& entryName, const QDateTime& modified) override {
        const size_t place = size_t(number - 1) % sheet.places.size();
        if (number > 1 || contentsPainted) {
            flushPage(); // with the place of the page it belongs to
            if (place == 0 && !device->newPage())
                throw targetFailure();
        }
        checkTarget();
        painter.setTransform(sheet.places[place]);
        const QFontMetricsF metrics(runningFont, device);
        painter.setFont(runningFont);
        painter.setPen(QPen(InkQColor(MarkInk), frame.runningRuleWidth()));
        DrawRunningHead(painter, metrics, frame, shown(entryName), modified);
        const QString page = PageFoot(number, totalPages);
        painter.drawText(QPointF(frame.footX(metrics.horizontalAdvance(page)), frame.footerBaseline), page);
    }

    void drawRun(QList<quint32>& glyphs, QList<QPointF>& positions, const QColor& color) {
        if (glyphs.isEmpty())
            return;
        {
            QGlyphRun run;
            run.setRawFont(fontGlyphs.rawFont());
            run.setGlyphIndexes(glyphs);
            run.setPositions(positions);
            painter.setPen(color);
            painter.drawGlyphRun(QPointF(), run);
        }
        glyphs.clear();
        positions.clear();
    }

    void flushPage() {
        flushFallback();
        lastBaseGlyph = -1;
        for (int each = 0; each < InkCount; ++each)
            drawRun(inkGlyphs[each], inkPositions[each], InkQColor(Ink(each)));
    }

    void flushFallback() {
        if (fallbackText.isEmpty())
            return;
        painter.setFont(monoFont);
        painter.setPen(InkQColor(0));
        painter.drawText(fallbackOrigin, fallbackText);
        fallbackText.clear();
    }

    // Entries.

    qreal prepareHeading(const QString& displayName, qreal room) override {
        const QString text = shown(displayName);
        heading->clearLayout();
        heading->setText(text);
        heading->beginLayout();
        qreal y = 0;
        for (QTextLine line = heading->createLine(); line.isValid(); line = heading->createLine()) {
            line.setLineWidth(frame.width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        heading->endLayout();
        headingShown = heading->lineCount();
        headingTail->clearLayout();
        headingTail->setText(QString());
        if (y <= room || headingShown < 2)
            return y;
        // The lines the page holds; the last of them takes the rest of the name, cut with "…".
        int kept = 1;
        while (kept < headingShown && heading->lineAt(kept).y() + heading->lineAt(kept).height() <= room)
            ++kept;
        headingShown = kept - 1;
        const QTextLine last = heading->lineAt(headingShown);
        headingTailY = last.y();
        headingTail->setText(
            QFontMetricsF(headingFont, device).elidedText(text.mid(last.textStart()), Qt::ElideRight, frame.width));
        headingTail->beginLayout();
        QTextLine line = headingTail->createLine();
        line.setLineWidth(frame.width);
        line.setPosition(QPointF(0, 0));
        const qreal height = line.height();
        headingTail->endLayout();
        return headingTailY + qMax(height, last.height());
    }

    void drawHeading(qreal top, qreal ruleY) override {
        painter.setPen(QPen(InkQColor(0), frame.headingRuleWidth));
        for (int i = 0; i < headingShown; ++i)
            heading->lineAt(i).draw(&painter, QPointF(0, top));
        if (!headingTail->text().isEmpty())
            headingTail->draw(&painter, QPointF(0, top + headingTailY));
        painter.drawLine(QLineF(0, ruleY, frame.width, ruleY));
    }

    void drawNote(qreal top, const QString& text) override {
        painter.setFont(noteFont);
        painter.setPen(InkQColor(MarkInk));
        painter.drawText(QPointF(frame.textLeft, top + monoAscent), shown(text));
    }

    // Rows.

    // A name or note as one line that prints whole: a character no font has shows as the placeholder.
    QString shown(const QString& text) {
        const QString line = PrintableLine(text);
        QString out;
        out.reserve(line.size());
        for (char32_t c : line.toUcs4())
            out += draws(c) ? QString::fromUcs4(&c, 1) : QString(QChar(Placeholder));
        return out;
    }

    void startRow(qreal top) override {
        baseline = top + monoAscent;
        lastBaseGlyph = -1;
    }

    void drawGutterMark(char32_t c, int column) override {
        inkGlyphs[MarkInk].append(fontGlyphs.glyphFor(c));
        inkPositions[MarkInk].append(QPointF(frame.gutterX(column), baseline));
    }

    void skipCell() override {
        flushFallback();
        lastBaseGlyph = -1;
    }

    void endRow() override { flushFallback(); }

    void setInk(HighlightKind kind) override { ink = int(kind); }

    bool draws(char32_t c) override { return fontGlyphs.glyphFor(c) != 0 || fontGlyphs.anyFontHas(c); }

    void drawCharacter(char32_t c, int cells, int column) override {
        QPointF at(frame.contentsX(column), baseline);
        if (const quint32 glyph = fontGlyphs.glyphFor(c)) {
            flushFallback();
            if (cells == 0) {
                if (composeWithBase(c))
                    return;
                // A mark drawn with an advance of its own belongs over the cell before it.
                if (column > 0 &&
                    fontGlyphs.rawFont().advancesForGlyphIndexes(QList<quint32>{glyph}).value(0).x() > frame.cell / 2)
                    at.rx() -= frame.cell;
            } else {
                lastBase = c;
                lastBaseGlyph = inkGlyphs[ink].size();
                lastBaseInk = ink;
            }
            inkGlyphs[ink].append(glyph);
            inkPositions[ink].append(at);
        } else {
            lastBaseGlyph = -1;
            if (fallbackText.isEmpty())
                fallbackOrigin = at;
            fallbackText += QStringView(QChar::fromUcs4(c));
        }
    }

    // A letter and the mark after it, as the one precomposed character the font has (e and U+0301
    // as é): drawn as one glyph, it also reads back as one character.
    bool composeWithBase(char32_t mark) {
        if (lastBaseGlyph < 0)
            return false;
        const char32_t composed = Precomposed(lastBase, mark);
        const quint32 glyph = composed ? fontGlyphs.glyphFor(composed) : 0;
        if (glyph == 0)
            return false;
        inkGlyphs[lastBaseInk][lastBaseGlyph] = glyph;
        lastBase = composed;
        return true;
    }

    void close() override {
        flushPage();
        finished = true;
        const bool ended = painter.end();
        if (!ended || printer->printerState() == QPrinter::Error)
            throw targetFailure();
    }

    void abandon() override { throw targetFailure(); }
};

} // namespace

std::unique_ptr<ListingTarget> MakePrinterCanvas(QPrinter* printer) {
    return std::make_unique<PainterCanvas>(printer);
}

} // namespace quillory
