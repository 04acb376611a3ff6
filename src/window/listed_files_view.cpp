/*
 * Shows the combined list in a non-modal table with the columns number, name, folder and size. A
 * filter box keeps only the paths that contain the typed text, compared case-insensitively. The
 * model holds a copy of the paths, a vector of the positions that pass the filter, and a
 * per-position cache of size texts filled on first draw. refresh rebuilds the model from the
 * workspace or refilters it, then restores the selection by path and the scroll place. The Leave
 * Out button and the Delete key hand the selected paths to the caller's callback, which may call
 * listChanged before it returns.
 */
#include "window/listed_files_view.h"

#include "core/entry_list.h"
#include "core/workspace.h"
#include "platform/file_system.h"
#include "window/status_line.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>

namespace quillory {

namespace {

// Columns is the count, used both as columnCount and as the bound on the header titles.
enum Column { Number, Name, Folder, Size, Columns };

} // namespace

/// The combined list as it was last read, through the filter typed. A file's size is asked for
/// when its row is first drawn and kept until the list is read again, so 100,000 rows open at once.
class ListedFilesModel : public QAbstractTableModel {
public:
    // Holds a reference to the workspace, which must outlive the model.
    ListedFilesModel(Workspace& ws, QObject* parent) : QAbstractTableModel(parent), m_ws(ws) {}

    /// Shows `paths` through `filter`.
    void show(const QStringList& paths, const QString& filter) {
        // The size cache is refilled with empties because positions now refer to a new list.
        // m_filter is cleared before pass, so the new list is never narrowed from rows that
        // belonged to the old one.
        beginResetModel();
        m_paths = paths; // shared with the list until the list changes
        m_sizes.assign(m_paths.size(), std::nullopt);
        m_filter.clear();
        m_rows.clear();
        pass(filter);
        endResetModel();
    }
    // Keeps the paths and the cached sizes, so sizes already fetched are not asked for again.
    void setFilter(const QString& filter) {
        beginResetModel();
        pass(filter);
        endResetModel();
    }

    qsizetype total() const { return m_paths.size(); }
    bool filtered() const { return !m_filter.isEmpty(); }
    // Maps a view row to its path through m_rows; the row must be below rowCount.
    const QString& path(int row) const { return m_paths.at(m_rows.at(row)); }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Columns; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        // The number column shows position + 1, the place in the full list, not the view row. If
        // only positions 4 and 9 pass, they show 5 and 10.
        const int position = m_rows[index.row()];
        const QString& path = m_paths.at(position);
        switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
            case Number:
                return StatusLine::number(position + 1);
            case Name:
                return ExtractFileName(path, m_ws.pathStyle);
            case Folder:
                return ExtractFolder(path, m_ws.pathStyle);
            case Size:
                return sizeAt(position);
            default:
                return {};
            }
        // The full path goes in the tooltip because the columns elide text in the middle.
        case Qt::ToolTipRole:
            return path;
        case Qt::TextAlignmentRole:
            if (index.column() == Number || index.column() == Size)
                return (Qt::AlignRight | Qt::AlignVCenter).toInt();
            return {};
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        // The order of the titles follows the Column enum.
        static const char* const titles[] = {"#", "Name", "Folder", "Size"};
        return section >= 0 && section < Columns ? QString::fromLatin1(titles[section]) : QString();
    }

private:
    // A const method that fills the mutable cache. When fileSize yields nothing, an empty text is
    // cached, so that file is not asked about again until show runs.
    QString sizeAt(int position) const {
        std::optional<QString>& text = m_sizes[position];
        if (!text) {
            const std::optional<qint64> bytes = m_ws.fs.fileSize(m_paths.at(position));
            text = bytes ? StatusLine::sizeText(*bytes) : QString();
        }
        return *text;
    }

    // An empty filter keeps every position in order and skips the substring test entirely.
    void pass(const QString& filter) {
        if (filter.isEmpty()) {
            m_rows.resize(m_paths.size());
            std::iota(m_rows.begin(), m_rows.end(), 0);
        } else {
            // A longer text only narrows what the shorter one kept: typing on looks at fewer rows.
            const bool narrowing =
                !m_filter.isEmpty() && filter.contains(m_filter, Qt::CaseInsensitive) && !m_rows.empty();
            // For example, going from "ab" to "xab" tests only the rows "ab" kept, since any path
            // containing "xab" contains "ab". Going from "abc" back to "ab" scans every position.
            std::vector<int> candidates;
            if (narrowing) {
                // The swap hands the kept rows to candidates, so m_rows can be rebuilt in place
                // without copying them.
                candidates.swap(m_rows);
            } else {
                candidates.resize(m_paths.size());
                std::iota(candidates.begin(), candidates.end(), 0);
            }
            m_rows.clear();
            for (const int position : candidates)
                if (m_paths.at(position).contains(filter, Qt::CaseInsensitive))
                    m_rows.push_back(position);
        }
        // Remembered so the next call can tell whether it only narrows.
        m_filter = filter;
    }

    Workspace& m_ws;
    QStringList m_paths;
    std::vector<int> m_rows; // the positions in m_paths that pass the filter, in order
    QString m_filter;
    mutable std::vector<std::optional<QString>> m_sizes; // by position; empty until asked
};

// Every widget is created with the dialog as its parent, so Qt deletes them together with it.
ListedFilesView::ListedFilesView(Workspace& ws, LeaveOut leaveOut, QWidget* parent)
    : QDialog(parent), m_ws(ws), m_leaveOut(std::move(leaveOut)), m_model(new ListedFilesModel(ws, this)),
      m_filter(new QLineEdit(this)), m_table(new QTableView(this)), m_count(new QLabel(this)),
      m_leaveOutButton(new QPushButton(QStringLiteral("&Leave Out"), this)),
      m_closeButton(new QPushButton(QStringLiteral("Close"), this)) {
    setObjectName(QStringLiteral("listedFilesView"));
    setWindowTitle(QStringLiteral("Listed Files"));
    setModal(false);

    m_filter->setObjectName(QStringLiteral("filter"));
    m_filter->setPlaceholderText(QStringLiteral("Filter by name or folder"));
    m_filter->setClearButtonEnabled(true);
    // Typing only refilters the rows already read; it never reads the combined list again.
    connect(m_filter, &QLineEdit::textChanged, this, [this] { refresh(false); });

    m_table->setObjectName(QStringLiteral("files"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setTabKeyNavigation(false); // Tab leaves the table for the buttons
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->setAlternatingRowColors(true);
    m_table->setTextElideMode(Qt::ElideMiddle);
    m_table->verticalHeader()->hide();
    // Rows of one height: the view never measures rows it does not show.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height comes from the font plus padding and is fixed, which the existing note relies
    // on.
    m_table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* columns = m_table->horizontalHeader();
    columns->setHighlightSections(false);
    // Each column is as wide as a sample text plus 16 pixels of padding: "000,000" for the number,
    // 28 letters for the name, "1,023.9 KB" for the size. The folder column takes what is left.
    const auto width = [this](const QString& sample) { return fontMetrics().horizontalAdvance(sample) + 16; };
    columns->resizeSection(Number, width(QStringLiteral("000,000")));
    columns->resizeSection(Name, width(QString(28, u'n')));
    columns->resizeSection(Size, width(QStringLiteral("1,023.9 KB")));
    columns->setSectionResizeMode(Folder, QHeaderView::Stretch);
    // The filter lets the table's Delete key act as Leave Out.
    m_table->installEventFilter(this);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ListedFilesView::selectionChanged);

    m_count->setObjectName(QStringLiteral("count"));

    m_leaveOutButton->setObjectName(QStringLiteral("leaveOut"));
    m_closeButton->setObjectName(QStringLiteral("close"));
    // Enter in the filter box must not leave files out or close the view.
    m_leaveOutButton->setAutoDefault(false);
    m_closeButton->setAutoDefault(false);
    connect(m_leaveOutButton, &QPushButton::clicked, this, &ListedFilesView::leaveOutSelected);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_leaveOutButton);
    buttons->addStretch();
    buttons->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_filter);
    layout->addWidget(m_table);
    layout->addWidget(m_count);
    layout->addLayout(buttons);

    // Tab runs from the filter to the table, then to the two buttons.
    setTabOrder(m_filter, m_table);
    setTabOrder(m_table, m_leaveOutButton);
    setTabOrder(m_leaveOutButton, m_closeButton);
    m_filter->setFocus();
    resize(760, 480);

    // Fills the table at construction, so it is current even before it is first shown.
    refresh(true);
}

ListedFilesView::~ListedFilesView() = default;

// Called by the window whenever the combined list changes.
void ListedFilesView::listChanged() {
    // A hidden view reads the list when it is shown again.
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    refresh(true);
}

// A list that changed while hidden is read again before the view appears.
void ListedFilesView::showEvent(QShowEvent* event) {
    if (m_stale)
        refresh(true);
    QDialog::showEvent(event);
}

// An unfiltered view, or an empty list, gives only the total's text. Otherwise the result is the
// shown count, then " of ", then that text.
QString ListedFilesView::countText(qsizetype shown, qsizetype total, bool filtered) {
    QString files = StatusLine::countText(total, std::nullopt);
    if (!filtered || total == 0)
        return files;
    return StatusLine::number(shown) + QStringLiteral(" of ") + files;
}

// The selection is saved as paths before the model reset, because a reset clears it and row
// numbers shift. The scroll value is taken beforehand for the same reason.
void ListedFilesView::refresh(bool reread) {
    QSet<QString> selected;
    for (const int row : selectedRows())
        selected.insert(m_model->path(row));
    const int scrolled = m_table->verticalScrollBar()->value();
    if (reread)
        m_model->show(m_ws.combinedList.texts(), m_filter->text());
    else
        m_model->setFilter(m_filter->text());
    // Cleared here, so a later showEvent does not read the list again.
    m_stale = false;
    // Paths no longer present simply stay unselected.
    selectPaths(selected);
    m_count->setText(countText(m_model->rowCount(), m_model->total(), m_model->filtered()));
    // The reset may have dropped the whole selection, so the button's state is worked out again.
    selectionChanged();
    // A hidden view skips the layout and scrolling work.
    if (!isVisible())
        return;
    // The scroll bars follow the new rows now rather than at the next paint.
    m_table->doItemsLayout();
    const QModelIndex current = m_table->currentIndex();
    // A reread keeps the person's place. A filter change instead scrolls to the current row if one
    // survives, or else to the top.
    if (reread)
        m_table->verticalScrollBar()->setValue(scrolled);
    else if (current.isValid())
        m_table->scrollTo(current);
    else
        m_table->scrollToTop();
}

// Selection ranges can overlap, so the rows are sorted and duplicates dropped, giving ascending
// rows each listed once.
std::vector<int> ListedFilesView::selectedRows() const {
    std::vector<int> rows;
    for (const QItemSelectionRange& range : m_table->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// The same path can sit at several positions in the list, so each path is kept once, at its first
// selected row.
QStringList ListedFilesView::selectedPaths() const {
    QStringList paths;
    QSet<QString> seen;
    for (const int row : selectedRows()) {
        const QString& path = m_model->path(row);
        if (!seen.contains(path)) {
            seen.insert(path);
            paths.append(path);
        }
    }
    return paths;
}

// Consecutive wanted rows are gathered into one range. For example, wanted rows 3, 4, 5 and 7 give
// the ranges 3–5 and 7–7, not four separate ranges.
void ListedFilesView::selectPaths(const QSet<QString>& wanted) {
    if (wanted.isEmpty())
        return;
    QItemSelection selection;
    const int rows = m_model->rowCount();
    for (int row = 0; row < rows;) {
        if (!wanted.contains(m_model->path(row))) {
            ++row;
            continue;
        }
        const int first = row;
        while (row + 1 < rows && wanted.contains(m_model->path(row + 1)))
            ++row;
        selection.select(m_model->index(first, 0), m_model->index(row, Columns - 1));
        ++row;
    }
    // No row matched, so the selection left by the reset stays as it is.
    if (selection.isEmpty())
        return;
    QItemSelectionModel* model = m_table->selectionModel();
    model->select(selection, QItemSelectionModel::ClearAndSelect);
    // The current index moves to the first selected row without touching the selection, which lets
    // a later refilter scroll back to it.
    model->setCurrentIndex(selection.first().topLeft(), QItemSelectionModel::NoUpdate);
}

// The button is enabled only while at least one row is selected.
void ListedFilesView::selectionChanged() {
    m_leaveOutButton->setEnabled(m_table->selectionModel()->hasSelection());
}

void ListedFilesView::leaveOutSelected() {
    const QStringList paths = selectedPaths();
    if (paths.isEmpty() || !m_leaveOut)
        return;
    // The button goes grey once its rows are gone; the keyboard stays on the list.
    if (m_leaveOutButton->hasFocus())
        m_table->setFocus();
    // The window lists again from here and may call listChanged() before this returns.
    const LeaveOut leaveOut = m_leaveOut;
    // Calls a local copy of the callback, not the member itself.
    leaveOut(paths);
}

// Only Delete with no modifier, pressed in the table, is consumed; it does what the Leave Out
// button does. Every other event goes on to the dialog.
bool ListedFilesView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            leaveOutSelected();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quillory
