/*
 * Lays out check boxes, combo boxes and spin boxes for the listing's page options and copies
 * values between them and a ListingOptions: load fills the controls and store writes them back.
 * The constructor takes the font size and tab width ranges from the option specs looked up by
 * their command-line names. It ends by loading a default ListingOptions, so the controls start at
 * the defaults. EditPdfOptions wraps one widget with the PDF target in a modal dialog, loading
 * before it runs and storing only on OK.
 */
#include "window/listing_options_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace quillory {

namespace {

using Paper = ListingOptions::Paper;

// Gives each box its option's name as object name, so the control can be looked up by that name.
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

ListingOptionsWidget::ListingOptionsWidget(Target target, QWidget* parent)
    : QWidget(parent), m_target(target),
      m_pagePerFile(checkBox(this, "pagePerFile", QStringLiteral("Start each file on a new page"))),
      m_lineNumbers(checkBox(this, "lineNumbers", QStringLiteral("Number the lines"))),
      m_pagesPerSheet(new QComboBox(this)), m_landscape(checkBox(this, "landscape", QStringLiteral("Landscape"))),
      m_paper(new QComboBox(this)), m_fontSize(new QSpinBox(this)), m_tabWidth(new QSpinBox(this)),
      m_highlight(checkBox(this, "highlight", QStringLiteral("Highlight syntax"))),
      m_tableOfContents(checkBox(this, "tableOfContents", QStringLiteral("Table of contents"))) {
    m_pagesPerSheet->setObjectName(QStringLiteral("pagesPerSheet"));
    // Each item's data is the count itself, which load finds with findData and store reads back
    // with currentData.
    for (int n : {1, 2, 4})
        m_pagesPerSheet->addItem(QString::number(n), n);
    m_paper->setObjectName(QStringLiteral("paper"));
    // The enum goes in as a plain int, so findData in load and the cast in store both deal in
    // ints.
    m_paper->addItem(QStringLiteral("By locale"), QVariant::fromValue(static_cast<int>(Paper::ByLocale)));
    m_paper->addItem(QStringLiteral("A4"), QVariant::fromValue(static_cast<int>(Paper::A4)));
    m_paper->addItem(QStringLiteral("Letter"), QVariant::fromValue(static_cast<int>(Paper::Letter)));
    m_fontSize->setObjectName(QStringLiteral("fontSize"));
    const ListingOptionSpec& fontSize = ListingOptionNamed("--font-size");
    // A spin box holds whole numbers, so a fractional bound from the spec is rounded, e.g. 5.5
    // becomes 6.
    m_fontSize->setRange(qRound(fontSize.min), qRound(fontSize.max));
    m_fontSize->setSuffix(QStringLiteral(" pt"));
    const ListingOptionSpec& tabWidth = ListingOptionNamed("--tab-width");
    m_tabWidth->setObjectName(QStringLiteral("tabWidth"));
    m_tabWidth->setRange(qRound(tabWidth.min), qRound(tabWidth.max));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Pages per sheet:"), m_pagesPerSheet);
    form->addRow(QStringLiteral("Paper:"), m_paper);
    form->addRow(QString(), m_landscape);
    form->addRow(QStringLiteral("Font size:"), m_fontSize);
    form->addRow(QStringLiteral("Tab width:"), m_tabWidth);
    // With a printer target the paper row is hidden, and store leaves the paper field alone to
    // match.
    form->setRowVisible(m_paper, target == Target::PdfFile);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pagePerFile);
    layout->addWidget(m_lineNumbers);
    layout->addWidget(m_highlight);
    layout->addWidget(m_tableOfContents);
    layout->addLayout(form);
    layout->addStretch();
    // The controls start from ListingOptions' defaults rather than from Qt's own.
    load(ListingOptions());
}

void ListingOptionsWidget::load(const ListingOptions& options) {
    m_pagePerFile->setChecked(options.pagePerFile);
    m_lineNumbers->setChecked(options.lineNumbers);
    // findData gives -1 for a count that is not offered; max turns that into index 0, so a stored
    // 3 shows as "1".
    m_pagesPerSheet->setCurrentIndex(std::max(0, m_pagesPerSheet->findData(options.pagesPerSheet)));
    m_landscape->setChecked(options.landscape);
    // As above, an unknown paper value falls back to the first item, "By locale".
    m_paper->setCurrentIndex(std::max(0, m_paper->findData(static_cast<int>(options.paper))));
    // The spin box shows a whole size, e.g. 10.5 shows as 11; store keeps the 10.5 unless the box
    // is changed.
    m_fontSize->setValue(qRound(options.fontSize));
    m_tabWidth->setValue(options.tabWidth);
    m_highlight->setChecked(options.highlight);
    m_tableOfContents->setChecked(options.tableOfContents);
}

void ListingOptionsWidget::store(ListingOptions& options) const {
    options.pagePerFile = m_pagePerFile->isChecked();
    options.lineNumbers = m_lineNumbers->isChecked();
    options.pagesPerSheet = m_pagesPerSheet->currentData().toInt();
    options.landscape = m_landscape->isChecked();
    options.highlight = m_highlight->isChecked();
    options.tableOfContents = m_tableOfContents->isChecked();
    options.tabWidth = m_tabWidth->value();
    // Paper is written only for the PDF target, the only one that shows its row.
    if (m_target == Target::PdfFile)
        options.paper = static_cast<Paper>(m_paper->currentData().toInt());
    // A size between whole points that nobody touched stays as it was.
    if (m_fontSize->value() != qRound(options.fontSize))
        options.fontSize = m_fontSize->value();
}

// The dialog lives on the stack; the editor and the buttons are its children and go with it.
bool EditPdfOptions(QWidget* parent, ListingOptions& options) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("pdfOptions"));
    dialog.setWindowTitle(QStringLiteral("PDF Options"));
    auto* editor = new ListingOptionsWidget(ListingOptionsWidget::Target::PdfFile, &dialog);
    editor->load(options);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(editor);
    layout->addWidget(buttons);
    // exec runs a local event loop until OK or Cancel; a cancel returns before store, so `options`
    // stay untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    editor->store(options);
    return true;
}

} // namespace quillory
