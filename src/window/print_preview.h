#pragma once

#include <memory>

#include <QDialog>
#include <QPdfView>

class QLabel;
class QPdfDocument;
class QPushButton;
class QSpinBox;
class QTemporaryDir;

namespace quillory {

/// "Print Preview": the listing's pages as a PDF file shows them, one under the other, with page
/// navigation, zoom, and a way on to the print dialog. Only the pages in sight are rendered, so a
/// listing of many thousands of pages opens as fast as a short one.
class PrintPreviewDialog : public QDialog {
    Q_OBJECT
public:
    /// The result when "Print..." closed the dialog.
    static constexpr int PrintAsked = 2;

    /// Shows `pdfFile`; `folder`, which holds it, is removed only once the dialog has gone.
    PrintPreviewDialog(std::shared_ptr<QTemporaryDir> folder, const QString& pdfFile, QWidget* parent = nullptr);
    ~PrintPreviewDialog() override;

    /// The PDF file shown.
    const QString& file() const { return m_file; }
    QPdfDocument* document() const { return m_document; }
    QPdfView* view() const { return m_view; }
    /// The page in sight, counted from 0.
    int currentPage() const { return m_page; }
    void showPage(int page);

private:
    void pageChanged(int page);
    int pageAtTop() const;
    double pageStride() const;
    void zoomBy(double factor);
    void zoomTo(QPdfView::ZoomMode mode, double factor);
    double shownZoom() const;

    std::shared_ptr<QTemporaryDir> m_folder; // outlives the document, which reads from its file
    QString m_file;
    QPdfDocument* m_document = nullptr;
    QPdfView* m_view = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCount = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    int m_page = 0;
    bool m_scrolling = false; // the scroll is this dialog's own, to the page asked for
};

} // namespace quillory
