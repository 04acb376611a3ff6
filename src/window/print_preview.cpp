#include "window/print_preview.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace quillory {

namespace {

constexpr double ZoomStep = 1.25;
constexpr double MinZoom = 0.1;
constexpr double MaxZoom = 8.0;

QPushButton* Button(QWidget* parent, QLayout* bar, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    bar->addWidget(button);
    return button;
}

} // namespace

PrintPreviewDialog::PrintPreviewDialog(std::shared_ptr<QTemporaryDir> folder, const QString& pdfFile, QWidget* parent)
    : QDialog(parent), m_folder(std::move(folder)), m_file(pdfFile) {
    setWindowTitle(QStringLiteral("Print Preview"));
    m_document = new QPdfDocument(this);
    m_document->load(pdfFile);
    const int pages = m_document->pageCount();

    auto* bar = new QHBoxLayout;
    m_previous = Button(this, bar, "btnPreviousPage", QStringLiteral("< Previous"));
    bar->addWidget(new QLabel(QStringLiteral("Page"), this));
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("spnPage"));
    m_pageBox->setRange(1, std::max(1, pages));
    m_pageBox->setKeyboardTracking(false); // a number typed is gone to on Enter, not at each digit
    bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(QStringLiteral("of %1").arg(pages), this);
    m_pageCount->setObjectName(QStringLiteral("lblPageCount"));
    bar->addWidget(m_pageCount);
    m_next = Button(this, bar, "btnNextPage", QStringLiteral("Next >"));
    bar->addSpacing(16);
    QPushButton* fitWidth = Button(this, bar, "btnFitWidth", QStringLiteral("Fit Width"));
    QPushButton* fitPage = Button(this, bar, "btnFitPage", QStringLiteral("Fit Page"));
    QPushButton* zoomOut = Button(this, bar, "btnZoomOut", QStringLiteral("Zoom Out"));
    QPushButton* zoomIn = Button(this, bar, "btnZoomIn", QStringLiteral("Zoom In"));
    bar->addStretch();
    QPushButton* print = Button(this, bar, "btnPrint", QStringLiteral("Print..."));
    QPushButton* close = Button(this, bar, "btnClose", QStringLiteral("Close"));

    m_view = new QPdfView(this);
    m_view->setObjectName(QStringLiteral("pdfView"));
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setDocument(m_document);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);

    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(currentPage() - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(currentPage() + 1); });
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int shown) {
        if (shown - 1 != currentPage())
            showPage(shown - 1);
    });
    // Scrolled by hand, the page at the top is the one shown. Near the end, where the last pages
    // cannot reach the top, the page chosen by number stays the one shown.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_scrolling)
            return;
        m_page = pageAtTop();
        pageChanged(m_page);
    });
    connect(fitWidth, &QPushButton::clicked, this, [this] { zoomTo(QPdfView::ZoomMode::FitToWidth, 1); });
    connect(fitPage, &QPushButton::clicked, this, [this] { zoomTo(QPdfView::ZoomMode::FitInView, 1); });
    connect(zoomIn, &QPushButton::clicked, this, [this] { zoomBy(ZoomStep); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { zoomBy(1 / ZoomStep); });
    connect(print, &QPushButton::clicked, this, [this] { done(PrintAsked); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    pageChanged(m_page);
    // Room for a portrait page at a readable size, within the screen.
    QSize size(820, 960);
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    resize(size);
}

PrintPreviewDialog::~PrintPreviewDialog() {
    // The document reads its file until closed; the folder holding it goes after.
    m_view->setDocument(nullptr);
    m_document->close();
}

int PrintPreviewDialog::pageAtTop() const {
    // The page whose top has scrolled past the top of the view. A listing's pages share one size,
    // so each takes an equal share of the laid-out height.
    const int pages = m_document->pageCount();
    const QScrollBar* scroll = m_view->verticalScrollBar();
    if (pages <= 1)
        return 0;
    const QMargins margins = m_view->documentMargins();
    const double stride = pageStride();
    const double top = scroll->value() - margins.top() + 2; // a pixel lost in rounding
    return std::clamp(static_cast<int>(top / stride), 0, pages - 1);
}

double PrintPreviewDialog::pageStride() const {
    const QScrollBar* scroll = m_view->verticalScrollBar();
    const QMargins margins = m_view->documentMargins();
    return static_cast<double>(scroll->maximum() + scroll->pageStep() - margins.top() - margins.bottom()) /
           std::max(1, m_document->pageCount());
}

void PrintPreviewDialog::showPage(int page) {
    const int pages = m_document->pageCount();
    if (pages == 0)
        return;
    // Scrolled to here rather than through the view's page navigator, which does not move again
    // to the page it thinks it shows after a zoom has moved everything.
    m_page = std::clamp(page, 0, pages - 1);
    {
        const QScopedValueRollback<bool> quiet(m_scrolling, true);
        m_view->verticalScrollBar()->setValue(
            static_cast<int>(std::lround(m_view->documentMargins().top() + m_page * pageStride())));
    }
    pageChanged(m_page);
}

void PrintPreviewDialog::pageChanged(int page) {
    const int pages = m_document->pageCount();
    {
        const QSignalBlocker quiet(m_pageBox);
        m_pageBox->setValue(page + 1);
    }
    m_previous->setEnabled(page > 0);
    m_next->setEnabled(page + 1 < pages);
}

double PrintPreviewDialog::shownZoom() const {
    if (m_view->zoomMode() == QPdfView::ZoomMode::Custom || m_document->pageCount() == 0)
        return m_view->zoomFactor();
    // A fitted page has no factor of its own: the one that fits it now.
    const QSizeF points = m_document->pagePointSize(currentPage());
    const double pixelsPerPoint = logicalDpiX() / 72.0;
    const QMargins margins = m_view->documentMargins();
    const QSize room = m_view->viewport()->size().shrunkBy(margins);
    if (points.isEmpty() || room.isEmpty())
        return m_view->zoomFactor();
    double zoom = room.width() / (points.width() * pixelsPerPoint);
    if (m_view->zoomMode() == QPdfView::ZoomMode::FitInView)
        zoom = std::min(zoom, room.height() / (points.height() * pixelsPerPoint));
    return zoom;
}

void PrintPreviewDialog::zoomBy(double factor) {
    zoomTo(QPdfView::ZoomMode::Custom, std::clamp(shownZoom() * factor, MinZoom, MaxZoom));
}

void PrintPreviewDialog::zoomTo(QPdfView::ZoomMode mode, double factor) {
    // The page in sight stays in sight.
    const int page = currentPage();
    m_view->setZoomMode(mode);
    if (mode == QPdfView::ZoomMode::Custom)
        m_view->setZoomFactor(factor);
    showPage(page);
}

} // namespace quillory
