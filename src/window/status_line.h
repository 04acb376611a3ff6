#pragma once

#include <functional>
#include <optional>

#include <QElapsedTimer>
#include <QLabel>
#include <QStringList>
#include <QTimer>

namespace quillory {

class Workspace;

/// The line under the form: how many files the combined list holds and their total size, and what
/// the walk options left out, or, while a walk reads folders, the folder it is reading. Sizes are added up after the
/// list is shown, a few milliseconds at a time, so a rebuild takes no longer for them.
class StatusLine : public QLabel {
    Q_OBJECT
public:
    explicit StatusLine(Workspace& ws, QWidget* parent = nullptr);
    ~StatusLine() override;

    /// "No files", "1 file", "1,234 files, 56.7 MB": the size once it is known.
    static QString countText(qsizetype files, std::optional<qint64> bytes);
    /// "1 byte", "512 bytes", "1.5 KB", "56.7 MB" (units of 1024).
    static QString sizeText(qint64 bytes);
    /// A number as the window's English texts write it: "1,234".
    static QString number(qint64 n);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void listChanged();
    void listAboutToChange();
    void readingFolder(const QString& folder);
    void addUpSomeSizes();
    void stopAddingUp();
    /// Shows the pieces of a line (each after the first starting with its joint), as many whole
    /// pieces as the width holds.
    void showParts(const QStringList& pieces);
    QString wholeText() const;
    /// Fits the whole text to the label's width; what is cut off is in the tooltip.
    void fit();
    /// The count, then what the walk options left out, when they left anything out, and the
    /// removals in force.
    QStringList countLine(qsizetype files, std::optional<qint64> bytes) const;

    Workspace* m_ws;                 // null once the workspace is gone
    std::function<void()> m_chained; // what the workspace told before the line was there
    QStringList m_sizing;            // the entries being added up, as the list held them
    qsizetype m_next = 0;
    qint64 m_bytes = 0;
    QTimer m_step;
    QElapsedTimer m_sinceReading;
    QStringList m_pieces; // the line, whole, in pieces that may be left off from the end
    QString m_reading;    // the folder a walk reads, when it reads one
};

} // namespace quillory
