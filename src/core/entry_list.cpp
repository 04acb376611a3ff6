/*
 * Keeps a list of texts as a Qt table model whose 1-based positions map to 0-based rows, with the
 * selection model owned beside it. Each change to the texts sits between the matching begin/end
 * notification, so attached views and the selection shift with the rows. Position checks throw
 * AppError before anything changes, so a failed call leaves the list and views as they were.
 */
#include "core/entry_list.h"

#include "platform/app_error.h"

#include <algorithm>

namespace quillory {

EntryList::EntryList(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), m_headers(std::move(headers)), m_selection(this) {}

void EntryList::append(const QString& text) {
    const int row = count();
    // The new row's index is the old count, and views must hear of it before the text is stored.
    beginInsertRows({}, row, row);
    m_texts.append(text);
    endInsertRows();
}

void EntryList::appendMany(const QStringList& texts) {
    if (texts.isEmpty())
        return;
    const int row = count();
    // Appending two texts to three entries announces rows 3 to 4 in one notification.
    beginInsertRows({}, row, row + static_cast<int>(texts.size()) - 1);
    m_texts.append(texts);
    endInsertRows();
}

void EntryList::checkPosition(int position) const {
    if (position < 1 || position > count())
        throw AppError(QStringLiteral("Index out of bounds"), AppError::IndexOutOfBounds);
}

QString EntryList::text(int position) const {
    checkPosition(position);
    return m_texts.at(position - 1);
}

void EntryList::removeAt(int position) {
    checkPosition(position);
    beginRemoveRows({}, position - 1, position - 1);
    m_texts.removeAt(position - 1);
    endRemoveRows();
}

void EntryList::removePositions(std::vector<int> positions) {
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    if (positions.empty())
        return;
    // After the sort and dedupe, the first and last values are the minimum and maximum, so
    // checking those two checks every position.
    for (int p : {positions.front(), positions.back()})
        checkPosition(p);
    // The positions are unique and in range, so a size equal to count means every entry goes, and
    // one reset replaces all the runs.
    if (static_cast<int>(positions.size()) == count()) {
        clear();
        return;
    }
    // Rebuild the text list once and tell the views run by run, last run first, so that the
    // positions still to be reported stay valid: no quadratic shifting on large lists.
    QStringList kept;
    kept.reserve(count() - static_cast<int>(positions.size()));
    size_t next = 0;
    // This walk merges the sorted positions with the entries in one pass.
    for (int i = 1; i <= count(); ++i) {
        if (next < positions.size() && positions[next] == i)
            ++next;
        else
            kept.append(m_texts.at(i - 1));
    }
    std::vector<std::pair<int, int>> runs;
    // Consecutive positions join into 0-based row ranges, so positions {2,3,4,7} become rows (1,3)
    // and (6,6).
    for (size_t i = 0; i < positions.size();) {
        size_t j = i;
        while (j + 1 < positions.size() && positions[j + 1] == positions[j] + 1)
            ++j;
        runs.emplace_back(positions[i] - 1, positions[j] - 1);
        i = j + 1;
    }
    if (runs.size() > 64) {
        // Many scattered runs: one reset is cheaper for the views. It drops the selection, so the
        // selected entry is chosen again at its new position when it stays.
        const int selected = selectedPosition();
        // The distance to the first position not below the selected one counts the removals before
        // it, so selected 6 with {2,3,5} removed moves to position 3.
        const auto removedBefore = std::lower_bound(positions.begin(), positions.end(), selected);
        const bool selectedStays = selected > 0 && (removedBefore == positions.end() || *removedBefore != selected);
        beginResetModel();
        m_texts = std::move(kept);
        endResetModel();
        if (selectedStays)
            select(selected - static_cast<int>(removedBefore - positions.begin()));
        return;
    }
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        beginRemoveRows({}, it->first, it->second);
        m_texts.remove(it->first, it->second - it->first + 1);
        endRemoveRows();
    }
}

void EntryList::clear() {
    if (m_texts.isEmpty())
        return;
    beginResetModel();
    m_texts.clear();
    endResetModel();
}

int EntryList::selectedPosition() const {
    // selectedRows counts only rows with every column selected, so a selected current index is the
    // fallback.
    const QModelIndexList rows = m_selection.selectedRows();
    if (!rows.isEmpty())
        return rows.first().row() + 1;
    const QModelIndex current = m_selection.currentIndex();
    if (current.isValid() && m_selection.isSelected(current))
        return current.row() + 1;
    return 0;
}

void EntryList::select(int position) {
    // Any position outside 1..count, 0 included, clears the selection, so select(0) deselects.
    if (position < 1 || position > count()) {
        m_selection.clearSelection();
        return;
    }
    m_selection.setCurrentIndex(index(position - 1, 0),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void EntryList::setHeaders(const QStringList& headers) {
    m_headers = headers;
    // The max keeps the last section at 0 or above when the header list is empty.
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, static_cast<int>(headers.size()) - 1));
}

int EntryList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

int EntryList::columnCount(const QModelIndex& parent) const {
    // Entries still show in one column when no headers were given.
    return parent.isValid() ? 0 : std::max(1, static_cast<int>(m_headers.size()));
}

QVariant EntryList::data(const QModelIndex& index, int role) const {
    // Only column 0 holds text; other header columns show empty cells.
    if (!index.isValid() || index.column() != 0 || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_texts.at(index.row());
    return {};
}

QVariant EntryList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_headers.size())
        return m_headers.at(section);
    return {};
}

} // namespace quillory
