#include "platform/pdf_listing_writer.h"

#include "platform/app_error.h"
#include "platform/file_names.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>
#include <QTextLayout>

namespace {

constexpr qreal MarginMillimeters = 15;
constexpr qreal ContentsPoints = 9;
constexpr qreal HeadingPoints = 10.5;
constexpr qreal RunningPoints = 7.5;
constexpr int NumberDigits = 6;
constexpr int PrinterError = 482;
// "↪" starts a continued row: every font used here has it, and it reads as "carried over".
constexpr char32_t ContinuationMark = 0x21AA;
constexpr quint32 GlyphNotLookedUp = 0xFFFFFFFF;

QColor MarkColor() {
    return QColor(0x6E, 0x6E, 0x6E);
}

struct FontFamilies {
    QString mono;
    QString sans;
};

// DejaVu is loaded from its files so that the output does not depend on what fontconfig prefers.
const FontFamilies& Families() {
    static const FontFamilies families = [] {
        const auto load = [](const char* file) {
            const QString path = QStringLiteral("/usr/share/fonts/truetype/dejavu/") + QLatin1String(file);
            if (!QFileInfo::exists(path))
                return QString();
            const int id = QFontDatabase::addApplicationFont(path);
            const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            return names.isEmpty() ? QString() : names.first();
        };
        FontFamilies found;
        found.mono = load("DejaVuSansMono.ttf");
        found.sans = load("DejaVuSans.ttf");
        load("DejaVuSans-Bold.ttf");
        if (found.mono.isEmpty())
            found.mono = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
        if (found.sans.isEmpty())
            found.sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        return found;
    }();
    return families;
}

// Qt's PDF engine compresses every finished page through two freshly allocated 16 MiB buffers.
// Above glibc's default threshold each of them is a new mapping whose pages fault in and are
// unmapped again, page after page: a third of the writing time. Taken from the heap and kept there,
// they cost nothing after the first page. The setting holds for the whole process.
void KeepPageBuffersInProcess() {
#ifdef __GLIBC__
    static const bool tuned = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    Q_UNUSED(tuned);
#endif
}

// Shown for every character that would not print as itself.
constexpr char32_t Placeholder = 0xFFFD;

// Control characters (tab, line breaks and form feed too: the layout handles those before asking),
// lone surrogates, noncharacters, the line and paragraph separators and values past U+10FFFF.
bool IsUnprintable(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return true;
    if (c < 0xD800)
        return c == 0x2028 || c == 0x2029;
    if (c <= 0xDFFF || c > 0x10FFFF)
        return true;
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// Zero width joiners, the soft hyphen, byte-order marks...: left out rather than shown.
bool IsInvisibleFormat(char32_t c) {
    return c >= 0xAD && QChar::category(c) == QChar::Other_Format;
}

// The cells a printable, visible character fills in the grid: 0 for combining marks, 2 for East
// Asian wide and full-width characters (as terminals lay them out), 1 for the rest.
int CellsOf(char32_t c) {
    if (c < 0x300)
        return 1;
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing)
        return 0;
    if (c >= 0x1160 && c <= 0x11FF) // Hangul vowels and final consonants join the syllable before
        return 0;
    const bool wide = (c >= 0x1100 && c <= 0x115F) || c == 0x2329 || c == 0x232A ||
                      (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) || (c >= 0xAC00 && c <= 0xD7A3) ||
                      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE10 && c <= 0xFE19) || (c >= 0xFE30 && c <= 0xFE6F) ||
                      (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
                      (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x2FFFD) ||
                      (c >= 0x30000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

constexpr int TabWidth = 8;

// A name or note as one printable line: what would not print as itself becomes U+FFFD.
QString PrintableLine(const QString& text) {
    QString out;
    out.reserve(text.size());
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s[i];
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            c = QChar::surrogateToUcs4(s[i], s[i + 1]);
            ++i;
        }
        if (IsUnprintable(c))
            c = Placeholder;
        if (!IsInvisibleFormat(c))
            out += QStringView(QChar::fromUcs4(c));
    }
    return out;
}

} // namespace

bool UsesLetterPaper(const QLocale& locale) {
    switch (locale.territory()) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::PuertoRico:
    case QLocale::Guam:
    case QLocale::UnitedStatesVirginIslands:
    case QLocale::AmericanSamoa:
    case QLocale::NorthernMarianaIslands:
    case QLocale::UnitedStatesOutlyingIslands:
        return true;
    default:
        return false;
    }
}

struct PdfListingWriter::Layout {
    // The target. The painter comes after the devices, so it goes before them.
    QString path;
    QLocale locale;
    QPrinter* printer = nullptr;
    QFile file;
    std::unique_ptr<QPdfWriter> pdf;
    QPagedPaintDevice* device = nullptr;
    QPainter painter;
    Options options;
    bool begun = false;
    bool finished = false;

    // Fonts and measures, in device units.
    QFont monoFont;
    QFont headingFont;
    QFont runningFont;
    QFont noteFont;
    QRawFont mono;
    std::vector<quint32> bmpGlyphs;
    QHash<char32_t, quint32> otherGlyphs;
    std::unique_ptr<QTextLayout> heading;
    qreal headingHeight = 0;
    qreal cell = 0;
    qreal rowHeight = 0;
    qreal monoAscent = 0;
    qreal width = 0;
    qreal runningBaseline = 0;
    qreal runningRuleY = 0;
    qreal footerBaseline = 0;
    qreal bodyTop = 0;
    qreal bodyBottom = 0;
    qreal entryGap = 0;
    qreal ruleGap = 0;
    qreal ruleWidth = 0;
    int gutterColumns = 0;
    int columns = 0;
    qreal textLeft = 0;

    // The page being laid out. Contents glyphs are collected per page and drawn in one run when the
    // page is done: far cheaper than a text layout per line.
    int pageNumber = 0;
    bool pageOpen = false;
    qreal cursorY = 0; // top of the next row
    bool bodyEmpty = true;
    bool entryRowsOnPage = false;
    bool breakPending = false; // a form feed asked for a new page before the next row
    QList<quint32> inkGlyphs;
    QList<QPointF> inkPositions;
    QList<quint32> markGlyphs;
    QList<QPointF> markPositions;
    char32_t lastBase = 0;        // the last letter in inkGlyphs, while a mark may still join it
    qsizetype lastBaseGlyph = -1; // its place there, -1 when none
    QString fallbackText;         // characters the monospaced font lacks, drawn with Qt's font fallback
    QPointF fallbackOrigin;

    // The entry, its current source line and row.
    bool inEntry = false;
    QString entryName;
    bool headingPending = false;
    qint64 linesDone = 0;
    bool lineHasRow = false;
    bool lineHadFormFeed = false;
    int sourceColumn = 0;
    bool afterCarriageReturn = false;
    char16_t pendingHighSurrogate = 0;
    bool rowOpen = false;
    int column = 0;
    qreal baseline = 0;

    ~Layout() {
        if (!painter.isActive())
            return;
        if (printer && !finished)
            printer->abort();
        painter.end();
    }

    AppError targetFailure(const QString& detail) const {
        if (printer)
            return AppError(QStringLiteral("Printer error"), PrinterError);
        if (file.error() == QFileDevice::ResourceError)
            return FileError(ENOSPC, FileAccess::Write, path);
        return AppError(QStringLiteral("Path/File access error: ") + path + QStringLiteral(" (") + detail + u')',
                        AppError::PathFileAccess);
    }

    void checkTarget() const {
        if (!printer && file.error() != QFileDevice::NoError)
            throw targetFailure(file.errorString());
        if (printer && printer->printerState() == QPrinter::Error)
            throw targetFailure(QString());
    }

    void open() {
        KeepPageBuffersInProcess();
        const QMarginsF margins(MarginMillimeters, MarginMillimeters, MarginMillimeters, MarginMillimeters);
        if (printer) {
            printer->setPageMargins(margins, QPageLayout::Millimeter);
            if (!options.title.isEmpty())
                printer->setDocName(options.title);
            device = printer;
        } else {
            const int fd = ::open(EncodeFileName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (fd < 0)
                throw FileError(errno, FileAccess::Write, path);
            if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
                ::close(fd);
                throw targetFailure(file.errorString());
            }
            pdf = std::make_unique<QPdfWriter>(&file);
            pdf->setResolution(1200);
            const QPageSize paper(UsesLetterPaper(locale) ? QPageSize::Letter : QPageSize::A4);
            pdf->setPageLayout(QPageLayout(paper, QPageLayout::Portrait, margins, QPageLayout::Millimeter));
            pdf->setCreator(QStringLiteral("Quillory"));
            pdf->setTitle(options.title);
            device = pdf.get();
        }
        if (!painter.begin(device))
            throw targetFailure(QStringLiteral("the document could not be started"));
        measure();
    }

    void measure() {
        const FontFamilies& families = Families();
        const qreal dpi = device->logicalDpiY();
        const auto points = [dpi](qreal pt) { return pt * dpi / 72; };

        monoFont = QFont(families.mono);
        monoFont.setPointSizeF(ContentsPoints);
        monoFont.setStyleHint(QFont::Monospace);
        monoFont.setKerning(false);
        headingFont = QFont(families.sans);
        headingFont.setPointSizeF(HeadingPoints);
        headingFont.setBold(true);
        runningFont = QFont(families.sans);
        runningFont.setPointSizeF(RunningPoints);
        noteFont = QFont(families.sans);
        noteFont.setPointSizeF(ContentsPoints);
        noteFont.setItalic(true);
        // Ligatures would turn "fi" in a name into one character that a search or a copy does not match.
        for (QFont* font : {&monoFont, &headingFont, &runningFont, &noteFont})
            font->setStyleStrategy(QFont::PreferNoShaping);

        mono = QRawFont::fromFont(monoFont);
        mono.setPixelSize(points(ContentsPoints));
        bmpGlyphs.assign(0x10000, GlyphNotLookedUp);
        otherGlyphs.clear();

        // Whole device units keep the numbers in the page content short; at a high resolution the
        // rounding is far below what a printer can show.
        const bool wholeUnits = dpi >= 600;
        const QFontMetricsF monoMetrics(monoFont, device);
        const qreal advance = monoMetrics.horizontalAdvance(QLatin1Char('M'));
        cell = wholeUnits ? qRound(advance) : advance;
        rowHeight = wholeUnits ? qRound(monoMetrics.lineSpacing()) : monoMetrics.lineSpacing();
        monoAscent = wholeUnits ? qRound(monoMetrics.ascent()) : monoMetrics.ascent();

        const QFontMetricsF running(runningFont, device);
        width = device->width();
        const qreal height = device->height();
        runningBaseline = running.ascent();
        runningRuleY = running.height() + points(2);
        bodyTop = runningRuleY + points(8);
        footerBaseline = height - running.descent();
        bodyBottom = height - running.height() - points(8);
        entryGap = rowHeight;
        ruleGap = points(2.5);
        ruleWidth = points(0.6);

        gutterColumns = options.lineNumbers ? NumberDigits + 1 : 2;
        textLeft = gutterColumns * cell;
        columns = qMax(1, int((width - textLeft) / cell));
        heading = std::make_unique<QTextLayout>(QString(), headingFont, device);
        QTextOption wrapping;
        wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        heading->setTextOption(wrapping);
    }

    // Pages.

    void openPage() {
        if (pageOpen) {
            flushPage();
            if (!device->newPage())
                throw targetFailure(QStringLiteral("a new page could not be started"));
        }
        checkTarget();
        pageOpen = true;
        ++pageNumber;
        cursorY = bodyTop;
        bodyEmpty = true;
        entryRowsOnPage = false;
        breakPending = false;
        drawRunningLines();
    }

    void drawRunningLines() {
        const QFontMetricsF metrics(runningFont, device);
        painter.setFont(runningFont);
        painter.setPen(QPen(MarkColor(), ruleWidth / 2));
        painter.drawText(QPointF(0, runningBaseline),
                         metrics.elidedText(PrintableLine(entryName), Qt::ElideMiddle, width));
        painter.drawLine(QLineF(0, runningRuleY, width, runningRuleY));
        const QString number = QStringLiteral("Page ") + QString::number(pageNumber);
        painter.drawText(QPointF((width - metrics.horizontalAdvance(number)) / 2, footerBaseline), number);
    }

    void drawRun(QList<quint32>& glyphs, QList<QPointF>& positions, const QColor& color) {
        if (glyphs.isEmpty())
            return;
        {
            QGlyphRun run;
            run.setRawFont(mono);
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
        drawRun(inkGlyphs, inkPositions, Qt::black);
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

    // Makes room for `height` below the cursor, plus `gap` when the page already holds something;
    // a new page starts when that does not fit, when a form feed asked for one, or on `pageBreak`.
    void makeRoom(qreal height, qreal gap, bool pageBreak) {
        if (!pageOpen) {
            openPage();
            return;
        }
        if (bodyEmpty)
            return;
        if (pageBreak || breakPending || cursorY + gap + height > bodyBottom) {
            openPage();
            return;
        }
        cursorY += gap;
    }

    // Entries.

    void startEntry(const QString& displayName) {
        inEntry = true;
        entryName = displayName;
        headingPending = true;
        linesDone = 0;
        lineHasRow = false;
        lineHadFormFeed = false;
        sourceColumn = 0;
        afterCarriageReturn = false;
        pendingHighSurrogate = 0;
        entryRowsOnPage = false;

        heading->clearLayout();
        heading->setText(PrintableLine(displayName));
        heading->beginLayout();
        qreal y = 0;
        for (QTextLine line = heading->createLine(); line.isValid(); line = heading->createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        heading->endLayout();
        headingHeight = y;
    }

    // The heading goes on a page only together with `following` (the first rows of contents), so
    // a name never stands alone at the foot of a page.
    void placeHeading(qreal following) {
        makeRoom(headingHeight + 2 * ruleGap + following, entryGap, options.pagePerFile);
        painter.setPen(QPen(Qt::black, ruleWidth));
        heading->draw(&painter, QPointF(0, cursorY));
        cursorY += headingHeight + ruleGap;
        painter.drawLine(QLineF(0, cursorY, width, cursorY));
        cursorY += ruleGap;
        bodyEmpty = false;
        headingPending = false;
    }

    void finishEntry() {
        if (!inEntry)
            return;
        if (std::exchange(pendingHighSurrogate, char16_t(0)))
            take(Placeholder);
        afterCarriageReturn = false;
        if (lineHasRow || lineHadFormFeed)
            endLine();
        if (headingPending)
            placeHeading(0);
        breakPending = false;
        inEntry = false;
    }

    void writeNote(const QString& text) {
        if (headingPending)
            placeHeading(rowHeight);
        else
            makeRoom(rowHeight, 0, false);
        painter.setFont(noteFont);
        painter.setPen(MarkColor());
        painter.drawText(QPointF(textLeft, cursorY + monoAscent), PrintableLine(text));
        cursorY += rowHeight;
        bodyEmpty = false;
        entryRowsOnPage = true;
    }

    // Rows: one line of the grid. A source line longer than the grid continues on further rows.

    quint32 glyphFor(char32_t c) {
        if (c < 0x10000) {
            quint32& glyph = bmpGlyphs[c];
            if (glyph == GlyphNotLookedUp)
                glyph = lookUpGlyph(c);
            return glyph;
        }
        auto found = otherGlyphs.find(c);
        if (found == otherGlyphs.end())
            found = otherGlyphs.insert(c, lookUpGlyph(c));
        return *found;
    }

    quint32 lookUpGlyph(char32_t c) const {
        const QList<quint32> glyphs = mono.glyphIndexesForString(QString::fromUcs4(&c, 1));
        return glyphs.size() == 1 ? glyphs.first() : 0;
    }

    void addMark(char32_t c, int atColumn) {
        markGlyphs.append(glyphFor(c));
        markPositions.append(QPointF(atColumn * cell, baseline));
    }

    void openRow() {
        if (headingPending)
            placeHeading(2 * rowHeight);
        else
            makeRoom(rowHeight, 0, false);
        baseline = cursorY + monoAscent;
        if (lineHasRow) {
            addMark(ContinuationMark, gutterColumns - 2);
        } else if (options.lineNumbers) {
            const QString number = QString::number(linesDone + 1);
            const int first = gutterColumns - 1 - int(number.size());
            for (qsizetype i = 0; i < number.size(); ++i)
                addMark(number.at(i).unicode(), first + int(i));
        }
        rowOpen = true;
        lineHasRow = true;
        column = 0;
        lastBaseGlyph = -1;
        bodyEmpty = false;
        entryRowsOnPage = true;
    }

    void closeRow() {
        flushFallback();
        cursorY += rowHeight;
        rowOpen = false;
    }

    void endLine() {
        // An empty line is a row of its own; a line that held only a form feed has shown itself
        // as the page break.
        if (!lineHasRow && !lineHadFormFeed)
            openRow();
        if (rowOpen)
            closeRow();
        ++linesDone;
        lineHasRow = false;
        lineHadFormFeed = false;
        sourceColumn = 0;
    }

    void formFeed() {
        lineHadFormFeed = true;
        if (rowOpen)
            closeRow();
        // Only a page that already shows some of this entry's contents is ended early.
        if (entryRowsOnPage)
            breakPending = true;
    }

    void space() {
        if (!rowOpen)
            openRow();
        else if (column >= columns)
            wrap();
        flushFallback();
        lastBaseGlyph = -1;
        ++column;
        ++sourceColumn;
    }

    void tab() {
        for (int n = TabWidth - sourceColumn % TabWidth; n > 0; --n)
            space();
    }

    void wrap() {
        closeRow();
        openRow();
    }

    void put(char32_t c) {
        if (!rowOpen)
            openRow();
        int span = 1;
        if (c < 0x20 || IsUnprintable(c))
            c = Placeholder;
        else if (c >= 0x7F && IsInvisibleFormat(c))
            return;
        else if (c >= 0x7F)
            span = CellsOf(c);
        if (span > 0 && column + span > columns && column > 0)
            wrap();
        QPointF at(textLeft + column * cell, baseline);
        if (const quint32 glyph = glyphFor(c)) {
            flushFallback();
            if (span == 0) {
                if (composeWithBase(c))
                    return;
                // A mark drawn with an advance of its own belongs over the cell before it.
                if (column > 0 && mono.advancesForGlyphIndexes(QList<quint32>{glyph}).value(0).x() > cell / 2)
                    at.rx() -= cell;
            } else {
                lastBase = c;
                lastBaseGlyph = inkGlyphs.size();
            }
            inkGlyphs.append(glyph);
            inkPositions.append(at);
        } else {
            lastBaseGlyph = -1;
            if (fallbackText.isEmpty())
                fallbackOrigin = at;
            fallbackText += QStringView(QChar::fromUcs4(c));
        }
        column += span;
        sourceColumn += span;
    }

    // A letter and the mark after it, as the one precomposed character the font has (e and U+0301
    // as é): drawn as one glyph, it also reads back as one character.
    bool composeWithBase(char32_t mark) {
        if (lastBaseGlyph < 0)
            return false;
        const char32_t pair[] = {lastBase, mark};
        const QString composed = QString::fromUcs4(pair, 2).normalized(QString::NormalizationForm_C);
        const QList<uint> code = composed.toUcs4();
        if (code.size() != 1)
            return false;
        const quint32 glyph = glyphFor(code.first());
        if (glyph == 0)
            return false;
        inkGlyphs[lastBaseGlyph] = glyph;
        lastBase = code.first();
        return true;
    }

    void write(const QString& piece) {
        const char16_t* s = reinterpret_cast<const char16_t*>(piece.constData());
        const qsizetype n = piece.size();
        for (qsizetype i = 0; i < n; ++i) {
            char32_t c = s[i];
            if (pendingHighSurrogate) {
                const char16_t high = std::exchange(pendingHighSurrogate, char16_t(0));
                if (QChar::isLowSurrogate(c)) {
                    take(QChar::surrogateToUcs4(high, char16_t(c)));
                    continue;
                }
                take(Placeholder);
            }
            if (QChar::isHighSurrogate(c)) {
                if (i + 1 == n) {
                    pendingHighSurrogate = char16_t(c); // its other half comes with the next piece
                    continue;
                }
                if (QChar::isLowSurrogate(s[i + 1]))
                    c = QChar::surrogateToUcs4(char16_t(c), s[++i]);
            }
            take(c);
        }
    }

    void take(char32_t c) {
        if (afterCarriageReturn) {
            afterCarriageReturn = false;
            if (c == u'\n')
                return;
        }
        switch (c) {
        case u'\n':
            endLine();
            break;
        case u'\r':
            endLine();
            afterCarriageReturn = true;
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

    void close() {
        finishEntry();
        if (!pageOpen)
            openPage();
        flushPage();
        finished = true;
        const bool ended = painter.end();
        if (printer) {
            if (!ended || printer->printerState() == QPrinter::Error)
                throw targetFailure(QString());
            return;
        }
        pdf.reset();
        if (ended && file.error() == QFileDevice::NoError)
            file.close();
        if (!ended || file.error() != QFileDevice::NoError)
            throw targetFailure(file.errorString());
    }
};

PdfListingWriter::PdfListingWriter(const QString& path, const QLocale& locale) : m_layout(std::make_unique<Layout>()) {
    m_layout->path = path;
    m_layout->locale = locale;
}

PdfListingWriter::PdfListingWriter(QPrinter* printer) : m_layout(std::make_unique<Layout>()) {
    m_layout->printer = printer;
}

PdfListingWriter::~PdfListingWriter() = default;

void PdfListingWriter::begin(const Options& options) {
    if (m_layout->begun)
        return;
    m_layout->options = options;
    m_layout->open();
    m_layout->begun = true;
}

void PdfListingWriter::entryHeader(const QString& displayName) {
    if (!m_layout->begun || m_layout->finished)
        return;
    m_layout->finishEntry();
    m_layout->startEntry(displayName);
}

void PdfListingWriter::contents(const QString& piece) {
    if (m_layout->inEntry)
        m_layout->write(piece);
}

void PdfListingWriter::note(const QString& text) {
    if (m_layout->inEntry)
        m_layout->writeNote(text);
}

void PdfListingWriter::endEntry() {
    if (m_layout->begun && !m_layout->finished)
        m_layout->finishEntry();
}

void PdfListingWriter::finish() {
    if (m_layout->begun && !m_layout->finished)
        m_layout->close();
}

int PdfListingWriter::pageCount() const {
    return m_layout->pageNumber;
}
