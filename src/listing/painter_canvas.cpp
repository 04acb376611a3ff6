#include "listing/painter_canvas.h"

#include "highlight/highlight_palette.h"
#include "listing/listing_glyphs.h"
#include "listing/pdf_page_setup.h"
#include "listing/printable_text.h"
#include "platform/app_error.h"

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

QColor MarkColor() {
    return QColor(0x6E, 0x6E, 0x6E);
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
    qreal cell = 0;
    qreal monoAscent = 0;
    qreal width = 0;
    qreal runningBaseline = 0;
    qreal runningRuleY = 0;
    qreal footerBaseline = 0;
    qreal bodyTop = 0;
    qreal bodyBottom = 0;
    int totalPages = 0; // 0 while not known
    bool contentsPainted = false;
    qreal ruleWidth = 0;
    qreal textLeft = 0;

    // The page being painted. Contents glyphs are collected per page and drawn in one run when the
    // page is done: far cheaper than a text layout per line.
    qreal baseline = 0;                           // of the current row
    QList<quint32> inkGlyphs[HighlightKindCount]; // by kind
    QList<QPointF> inkPositions[HighlightKindCount];
    int ink = 0;
    QList<quint32> markGlyphs;
    QList<QPointF> markPositions;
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
        const auto points = [dpi](qreal pt) { return pt * dpi / 72; };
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
        width = sheet.page.width();
        const qreal height = sheet.page.height();
        fontGlyphs.reset(monoFont, points(contentsPoints), device, width);

        // Whole device units keep the numbers in the page content short; at a high resolution the
        // rounding is far below what a printer can show.
        const bool wholeUnits = dpi >= 600;
        const QFontMetricsF monoMetrics(monoFont, device);
        const qreal advance = monoMetrics.horizontalAdvance(QLatin1Char('M'));
        ListingLayout::Frame frame;
        cell = wholeUnits ? qRound(advance) : advance;
        frame.rowHeight = wholeUnits ? qRound(monoMetrics.lineSpacing()) : monoMetrics.lineSpacing();
        monoAscent = wholeUnits ? qRound(monoMetrics.ascent()) : monoMetrics.ascent();

        const QFontMetricsF running(runningFont, device);
        runningBaseline = running.ascent();
        runningRuleY = running.height() + points(2);
        frame.bodyTop = runningRuleY + points(8);
        footerBaseline = height - running.descent();
        frame.bodyBottom = height - running.height() - points(8);
        bodyTop = frame.bodyTop;
        bodyBottom = frame.bodyBottom;
        frame.entryGap = frame.rowHeight;
        frame.ruleGap = points(2.5);
        ruleWidth = points(0.6);

        textLeft = ListingLayout::gutterColumns(options) * cell;
        frame.columns = qMax(1, int((width - textLeft) / cell));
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
        const qreal rowHeight = rows.lineSpacing() * 1.2;
        const int perPage = qMax(1, int((bodyBottom - bodyTop) / rowHeight));
        const int pages = int((entries.size() + size_t(perPage) - 1) / size_t(perPage));
        const QString title = QStringLiteral("Contents");
        for (size_t i = 0; i < entries.size(); ++i) {
            const int number = int(i) / perPage + 1;
            const int row = int(i) % perPage;
            if (row == 0) {
                const size_t place = size_t(number - 1) % sheet.places.size();
                if (number > 1 && place == 0 && !device->newPage())
                    throw targetFailure();
                checkTarget();
                painter.setTransform(sheet.places[place]);
                painter.setFont(runningFont);
                painter.setPen(QPen(MarkColor(), ruleWidth / 2));
                painter.drawText(QPointF(0, runningBaseline), title);
                painter.drawLine(QLineF(0, runningRuleY, width, runningRuleY));
                const QString foot =
                    title + u' ' + QString::number(number) + QStringLiteral(" of ") + QString::number(pages);
                painter.drawText(QPointF((width - running.horizontalAdvance(foot)) / 2, footerBaseline), foot);
                painter.setFont(rowFont);
                painter.setPen(Qt::black);
            }
            const qreal rowBaseline = bodyTop + row * rowHeight + rows.ascent();
            const QString page = QString::number(entries[i].second);
            const qreal pageWidth = rows.horizontalAdvance(page);
            painter.drawText(QPointF(width - pageWidth, rowBaseline), page);
            const qreal room = width - pageWidth - 2 * rows.horizontalAdvance(QStringLiteral("  "));
            painter.drawText(QPointF(0, rowBaseline), rows.elidedText(shown(entries[i].first), Qt::ElideMiddle, room));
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
        painter.setPen(QPen(MarkColor(), ruleWidth / 2));
        DrawRunningHead(painter, metrics, QPointF(0, runningBaseline), width, shown(entryName), modified);
        painter.drawLine(QLineF(0, runningRuleY, width, runningRuleY));
        QString page = QStringLiteral("Page ") + QString::number(number);
        if (totalPages > 0)
            page += QStringLiteral(" of ") + QString::number(totalPages);
        painter.drawText(QPointF((width - metrics.horizontalAdvance(page)) / 2, footerBaseline), page);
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
        for (int kind = 0; kind < HighlightKindCount; ++kind) {
            const HighlightRgb rgb = HighlightColour(HighlightKind(kind));
            drawRun(inkGlyphs[kind], inkPositions[kind], QColor(rgb.red, rgb.green, rgb.blue));
        }
        drawRun(markGlyphs, markPositions, MarkColor());
    }

    void flushFallback() {
        if (fallbackText.isEmpty())
            return;
        painter.setFont(monoFont);
        painter.setPen(Qt::black);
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
            line.setLineWidth(width);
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
            QFontMetricsF(headingFont, device).elidedText(text.mid(last.textStart()), Qt::ElideRight, width));
        headingTail->beginLayout();
        QTextLine line = headingTail->createLine();
        line.setLineWidth(width);
        line.setPosition(QPointF(0, 0));
        const qreal height = line.height();
        headingTail->endLayout();
        return headingTailY + qMax(height, last.height());
    }

    void drawHeading(qreal top, qreal ruleY) override {
        painter.setPen(QPen(Qt::black, ruleWidth));
        for (int i = 0; i < headingShown; ++i)
            heading->lineAt(i).draw(&painter, QPointF(0, top));
        if (!headingTail->text().isEmpty())
            headingTail->draw(&painter, QPointF(0, top + headingTailY));
        painter.drawLine(QLineF(0, ruleY, width, ruleY));
    }

    void drawNote(qreal top, const QString& text) override {
        painter.setFont(noteFont);
        painter.setPen(MarkColor());
        painter.drawText(QPointF(textLeft, top + monoAscent), shown(text));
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
        markGlyphs.append(fontGlyphs.glyphFor(c));
        markPositions.append(QPointF(column * cell, baseline));
    }

    void skipCell() override {
        flushFallback();
        lastBaseGlyph = -1;
    }

    void endRow() override { flushFallback(); }

    void setInk(HighlightKind kind) override { ink = int(kind); }

    bool draws(char32_t c) override { return fontGlyphs.glyphFor(c) != 0 || fontGlyphs.anyFontHas(c); }

    void drawCharacter(char32_t c, int cells, int column) override {
        QPointF at(textLeft + column * cell, baseline);
        if (const quint32 glyph = fontGlyphs.glyphFor(c)) {
            flushFallback();
            if (cells == 0) {
                if (composeWithBase(c))
                    return;
                // A mark drawn with an advance of its own belongs over the cell before it.
                if (column > 0 &&
                    fontGlyphs.rawFont().advancesForGlyphIndexes(QList<quint32>{glyph}).value(0).x() > cell / 2)
                    at.rx() -= cell;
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
