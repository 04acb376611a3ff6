#pragma once

#include "core/path_rules.h"

#include <functional>
#include <vector>

#include <QDialog>
#include <QSet>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace quillory {

class ListedFilesModel;
class Workspace;

/// "Listed Files": every file an export would list, in its order, with its position, name, folder
/// and size; a filter box narrows the rows, and "Leave Out" hands the selected paths to the window.
/// The view reads the combined list when it opens and each time `listChanged()` is called, never
/// while a walk fills the list. Closing it only hides it; its owner keeps or deletes it.
class ListedFilesView : public QDialog {
    Q_OBJECT
public:
    /// Takes the full paths of the rows a person chose to leave out of the listing.
    using LeaveOut = std::function<void(const QStringList& paths)>;

    ListedFilesView(Workspace& ws, LeaveOut leaveOut, QWidget* parent = nullptr);
    ~ListedFilesView() override;

    /// Reads the combined list again, once a rebuild or a filter pass has ended: the filter text
    /// stays, and so does the selection on the paths still listed.
    void listChanged();

    /// "No files", "1,234 files", or while filtered "12 of 1,234 files".
    static QString countText(qsizetype shown, qsizetype total, bool filtered);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    /// Shows the rows through the filter typed, the combined list read again when `reread`; the
    /// selected paths stay selected.
    void refresh(bool reread);
    void leaveOutSelected();
    std::vector<int> selectedRows() const;
    /// The selected rows' paths in their order, each once.
    QStringList selectedPaths() const;
    void selectPaths(const QSet<QString>& paths);
    void selectionChanged();

    Workspace& m_ws;
    LeaveOut m_leaveOut;
    ListedFilesModel* m_model;
    QLineEdit* m_filter;
    QTableView* m_table;
    QLabel* m_count;
    QPushButton* m_leaveOutButton;
    QPushButton* m_closeButton;
    bool m_stale = false; // the list changed while the view was hidden
};

} // namespace quillory
