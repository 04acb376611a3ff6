#pragma once

#include <vector>

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QStringList>

namespace quillory {

/// One of the window's lists: entries of one text each (a full path), duplicates kept, in the
/// order of adding, positions counted from 1. It is the model the list views show, and it owns
/// the selection so that commands can read the selected entry without a view.
class EntryList : public QAbstractTableModel {
    Q_OBJECT
public:
    /// `headers` are the column titles of the report view; entries fill the first column.
    explicit EntryList(QStringList headers = {}, QObject* parent = nullptr);

    void append(const QString& text);
    void appendMany(const QStringList& texts);
    int count() const { return static_cast<int>(m_texts.size()); }
    /// The text at `position` (1..count); throws AppError outside that range.
    QString text(int position) const;
    /// Removes the entry at `position` (1..count); throws AppError outside that range.
    void removeAt(int position);
    /// Removes the given positions (any order, repeats ignored), contiguous runs at once.
    void removePositions(std::vector<int> positions);
    void clear();
    const QStringList& texts() const { return m_texts; }

    /// The selected entry's position, or 0 when none is selected.
    int selectedPosition() const;
    void select(int position);
    QItemSelectionModel* selectionModel() { return &m_selection; }

    void setHeaders(const QStringList& headers);
    const QStringList& headers() const { return m_headers; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void checkPosition(int position) const;

    QStringList m_texts;
    QStringList m_headers;
    QItemSelectionModel m_selection;
};

} // namespace quillory
