#pragma once

#include "platform/listing_options.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace quillory {

/// The listing's page options as a person edits them: on the print dialog's "Listing" tab and in
/// the "PDF Options" dialog. Its controls are named after the options ("pagePerFile", ...).
class ListingOptionsWidget : public QWidget {
    Q_OBJECT
public:
    /// A printer keeps the paper of its own dialog, so the paper is offered for PDF files only.
    enum class Target { Printer, PdfFile };

    explicit ListingOptionsWidget(Target target, QWidget* parent = nullptr);

    void load(const ListingOptions& options);
    /// Writes what the controls show into `options`; the tree, which the menu keeps, and the paper
    /// on a printer's tab stay as they are.
    void store(ListingOptions& options) const;

private:
    Target m_target;
    QCheckBox* m_pagePerFile;
    QCheckBox* m_lineNumbers;
    QComboBox* m_pagesPerSheet;
    QCheckBox* m_landscape;
    QComboBox* m_paper;
    QSpinBox* m_fontSize;
    QSpinBox* m_tabWidth;
    QCheckBox* m_highlight;
    QCheckBox* m_tableOfContents;
};

/// Shows the "PDF Options" dialog, starting from `options`; false when it is cancelled, and then
/// `options` are as they were.
bool EditPdfOptions(QWidget* parent, ListingOptions& options);

} // namespace quillory
