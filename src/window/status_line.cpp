#include "window/status_line.h"

#include "core/entry_list.h"
#include "core/path_rules.h"
#include "core/walk_selection.h"
#include "core/workspace.h"
#include "platform/file_system.h"

#include <QLocale>

namespace quillory {

namespace {

// A step of adding up sizes keeps the window this long at most.
constexpr qint64 StepMs = 8;
// A walk reads thousands of folders a second; the line names one of them this often.
constexpr qint64 ReadingEveryMs = 100;
const QString PartSeparator = QStringLiteral(" \u00b7 ");

// The words are English, so the numbers are written as English writes them.
const QLocale& english() {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

StatusLine::StatusLine(Workspace& ws, QWidget* parent) : QLabel(parent), m_ws(&ws) {
    setObjectName(QStringLiteral("StatusLine"));
    // A long line is shortened to the window's width rather than widening the window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setContentsMargins(6, 0, 6, 0); // the text starts where the form's controls do
    m_step.setInterval(0);
    connect(&m_step, &QTimer::timeout, this, &StatusLine::addUpSomeSizes);
    // After whatever else the window does when a listing ends.
    m_chained = std::exchange(m_ws->combinedListChanged, [this] {
        if (m_chained)
            m_chained();
        listChanged();
    });
    m_ws->readingFolder = [this](const QString& folder) { readingFolder(folder); };
    EntryList* list = &m_ws->combinedList;
    connect(list, &QAbstractItemModel::modelAboutToBeReset, this, &StatusLine::listAboutToChange);
    connect(list, &QAbstractItemModel::rowsAboutToBeInserted, this, &StatusLine::listAboutToChange);
    connect(list, &QAbstractItemModel::rowsAboutToBeRemoved, this, &StatusLine::listAboutToChange);
    // The list goes with the workspace's owner: from then on there is nothing to show or unhook.
    connect(list, &QObject::destroyed, this, [this] {
        m_ws = nullptr;
        m_step.stop();
    });
    listChanged();
}

StatusLine::~StatusLine() {
    if (m_ws) {
        m_ws->combinedListChanged = m_chained;
        m_ws->readingFolder = nullptr;
    }
}

QString StatusLine::number(qint64 n) {
    return english().toString(n);
}

QString StatusLine::sizeText(qint64 bytes) {
    if (bytes < 1024)
        return bytes == 1 ? QStringLiteral("1 byte") : english().toString(bytes) + QStringLiteral(" bytes");
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double value = static_cast<double>(bytes) / 1024;
    int unit = 0;
    // 1023.96 KB would read "1,024.0 KB": it is 1.0 MB.
    while (value >= 1023.95 && unit < 5) {
        value /= 1024;
        ++unit;
    }
    return english().toString(value, 'f', 1) + u' ' + QLatin1String(units[unit]);
}

QString StatusLine::countText(qsizetype files, std::optional<qint64> bytes) {
    if (files == 0)
        return QStringLiteral("No files");
    QString text = files == 1 ? QStringLiteral("1 file") : english().toString(files) + QStringLiteral(" files");
    if (bytes)
        text += QStringLiteral(", ") + sizeText(*bytes);
    return text;
}

QStringList StatusLine::countLine(qsizetype files, std::optional<qint64> bytes) const {
    // Each piece after the first begins with what joins it to the one before, so that the line
    // can be cut between any two counts.
    QStringList pieces{countText(files, bytes)};
    const auto add = [&pieces](const QStringList& parts) {
        for (qsizetype i = 0; i < parts.size(); ++i)
            pieces << (i == 0 ? PartSeparator : QStringLiteral(", ")) + parts[i];
    };
    add(SkippedSummaryParts(m_ws->selection, m_ws->skipped, false));
    add(m_ws->removals.summaryParts());
    return pieces;
}

void StatusLine::listChanged() {
    stopAddingUp();
    m_sizing = m_ws->combinedList.texts(); // shared with the list until the list changes
    m_next = 0;
    m_bytes = 0;
    if (m_sizing.isEmpty()) {
        showParts(countLine(0, std::nullopt));
        return;
    }
    showParts(countLine(m_sizing.size(), std::nullopt));
    m_step.start();
}

void StatusLine::listAboutToChange() {
    stopAddingUp();
    // A walk says when it is done; a change made outside one is counted once control comes back.
    if (!m_ws->combinedListBusy())
        QTimer::singleShot(0, this, [this] {
            if (m_ws && !m_ws->combinedListBusy())
                listChanged();
        });
}

void StatusLine::addUpSomeSizes() {
    QElapsedTimer step;
    step.start();
    while (m_next < m_sizing.size()) {
        // A file gone since the list was made counts, but adds nothing.
        m_bytes += m_ws->fs.fileSize(m_sizing.at(m_next++)).value_or(0);
        if (step.elapsed() >= StepMs)
            return;
    }
    const qsizetype files = m_sizing.size();
    stopAddingUp();
    showParts(countLine(files, m_bytes));
}

void StatusLine::stopAddingUp() {
    m_step.stop();
    m_sizing.clear();
}

void StatusLine::readingFolder(const QString& folder) {
    stopAddingUp();
    if (m_sinceReading.isValid() && m_sinceReading.elapsed() < ReadingEveryMs)
        return;
    m_sinceReading.start();
    QString shown = CleanPath(folder, m_ws->pathStyle);
    if (shown.size() > 1 && shown.endsWith(m_ws->separator()))
        shown.chop(1);
    m_reading = shown;
    m_pieces.clear();
    fit();
}

void StatusLine::showParts(const QStringList& pieces) {
    m_pieces = pieces;
    m_reading.clear();
    fit();
}

QString StatusLine::wholeText() const {
    if (!m_reading.isEmpty())
        return QStringLiteral("Reading ") + m_reading + QStringLiteral("...");
    return m_pieces.join(QString());
}

void StatusLine::fit() {
    const QString whole = wholeText();
    // Before the window is laid out the label has no width of its own to fit.
    const int room = contentsRect().width();
    const QFontMetrics metrics = fontMetrics();
    QString shown = whole;
    if (isVisible() && metrics.horizontalAdvance(whole) > room) {
        if (!m_reading.isEmpty()) {
            // The end of the folder's path is the part that changes: its start gives way.
            const QString before = QStringLiteral("Reading ");
            const QString after = QStringLiteral("...");
            shown = before +
                    metrics.elidedText(m_reading, Qt::ElideLeft,
                                       room - metrics.horizontalAdvance(before) - metrics.horizontalAdvance(after)) +
                    after;
        } else {
            // Whole counts only, and a mark that the rest is in the tooltip: no count is cut.
            const QString more = QStringLiteral(" \u2026");
            shown = m_pieces.value(0);
            for (qsizetype i = 1; i < m_pieces.size(); ++i) {
                if (metrics.horizontalAdvance(shown + m_pieces[i] + more) > room)
                    break;
                shown += m_pieces[i];
            }
            shown += more;
        }
    }
    setText(shown);
    // What did not fit is there to read under the pointer.
    setToolTip(shown == whole ? QString() : whole);
}

void StatusLine::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void StatusLine::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    fit();
}

} // namespace quillory
