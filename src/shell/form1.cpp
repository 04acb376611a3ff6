/*
 * The program's main window. Its constructor lays out fixed-position lists, buttons, frames, a
 * filter box and a progress bar, then builds the Workspace that the command handlers work on.
 * Form_Load restores the two option pairs and the filter from settings, running each numbered step
 * under a Trap. The option and filter handlers write settings and copy the choices into the
 * Workspace. An event filter turns mouse moves into pointer changes and routes double clicks, the
 * Delete key and file drops to list handlers. Closing stores the folder list, then quits, or ends
 * the process at once while a command is still running.
 */
#include "shell/form1.h"

#include "folders/combined_list.h"
#include "platform/app_error.h"
#include "platform/file_names.h"
#include "platform/file_system.h"
#include "platform/qt_ui.h"
#include "platform/settings_store.h"
#include "platform/shell.h"
#include "shell/error_trap.h"
#include "shell/samples.h"

#include <cmath>
#include <cstdlib>
#include <random>

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTime>
#include <QTreeView>

namespace {

// Used as the window title, and as the fallback from which the shorter application title is cut.
const QString FullName = QStringLiteral("Quillory");
const QString ListTooltip = QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line to "
                                           "right and out of window to reveal full names.");

// The window uses 9 points and every button 11.25 points.
QFont arialBold(double points) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// A stored option code is decimal text; anything that is not a number fails as a type mismatch.
int optionCode(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw AppError(QStringLiteral("Type mismatch"), 13);
    // The 1e9 bound keeps the cast to int in range. -1 matches no option code, so "2.5" or "1e10"
    // sends Form_Load to its else branch (Option1, or Option3), while "abc" or "inf" throws code
    // 13.
    return value == std::trunc(value) && std::abs(value) < 1e9 ? static_cast<int>(value) : -1; // "2.4" is not 2
}

std::function<double()> timeSeededRandom() {
    // Seeded with the seconds since midnight, so two starts within the same second draw the same
    // numbers. The engine sits in a shared_ptr so every copy of the returned function advances one
    // sequence; each draw lies in [0, 1).
    auto engine = std::make_shared<std::minstd_rand>(QTime::currentTime().msecsSinceStartOfDay() / 1000);
    return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

} // namespace

QString ApplicationTitleFor(const QString& fullName) {
    QString title = fullName;
    // A do-while, so the last word is cut at least once whenever there is a blank: "Big Name Tool"
    // becomes "Big Name" although it is short. Cutting goes on while the title is longer than 40
    // characters.
    do {
        const qsizetype blank = title.lastIndexOf(u' ');
        if (blank < 0)
            break; // nothing to cut: a one-word name stays whole
        title = title.left(blank);
    } while (title.size() > 40);
    // An empty result, as from " Tool" (the blank at index 0 leaves nothing), falls back to the
    // full name.
    return title.isEmpty() ? fullName : title;
}

Form1::Form1(Services services, QWidget* parent)
    : QWidget(parent), fileEntries({QStringLiteral("File(s)")}), folderEntries({QStringLiteral("Folder(s):"), {}}),
      combinedEntries({QStringLiteral("File(s)")}), m_services(std::move(services)) {
    // No random source supplied means the time-seeded one; OpenWebSiteAtRandom calls it unchecked.
    if (!m_services.random)
        m_services.random = timeSeededRandom();
    buildControls();
    // A supplied Ui is not owned here. Otherwise a QtUi is created and owned, with hooks that send
    // pointer changes to applyPointer and progress value and text to ProgressBar1, which is why
    // buildControls must run first.
    if (m_services.ui) {
        m_ui = m_services.ui;
    } else {
        m_ownUi =
            std::make_unique<QtUi>(this, QtUi::Hooks{[this](int p) { applyPointer(p); },
                                                     [this](double v) { ProgressBar1->setValue(static_cast<int>(v)); },
                                                     [this](const QString& t) { ProgressBar1->setFormat(t); }});
        m_ui = m_ownUi.get();
    }
    // Built only after m_ui is set, because the Platform takes *m_ui.
    m_ws = std::make_unique<Workspace>(
        Platform{*m_ui, m_services.settings, m_services.fs, m_services.shell, m_services.office, m_services.richText},
        fileEntries, folderEntries, combinedEntries);
    m_ws->programFolder = m_services.programFolder;
    m_ws->rebuild = [this] { RebuildCombinedList(*m_ws); };
    m_ws->supportAddress = m_services.settings.read(Keys::SupportAddress, Defaults::SupportAddress);
    // Connected last: every handler dereferences m_ws, and the toggled signals fire as soon as
    // Form_Load checks a button.
    connectHandlers();
}

Form1::~Form1() = default;

void Form1::buildControls() {
    setObjectName(QStringLiteral("Form1"));
    // Every position and size passes through px, and the window cannot be resized.
    setFixedSize(px(8040), px(9045));
    setFont(arialBold(9));
    setMouseTracking(true);
    // The window and most controls are filtered so eventFilter sees their mouse moves.
    installEventFilter(this);

    auto list = [this](const QString& name, EntryList& model, int l, int t, int w, int h) {
        auto* view = new QTreeView(this);
        view->setObjectName(name);
        view->setModel(&model);
        // The view takes the model's own selection model, so the model and the view agree on the
        // selected row.
        view->setSelectionModel(model.selectionModel());
        view->setRootIsDecorated(false);
        view->setUniformRowHeights(true);
        view->setItemsExpandable(false);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // No eliding, so long names stay whole and can be revealed by widening the column, as the
        // tooltip says.
        view->setTextElideMode(Qt::ElideNone);
        view->header()->setStretchLastSection(false);
        view->header()->setSectionsMovable(false);
        view->setGeometry(px(l), px(t), px(w), px(h));
        view->viewport()->setMouseTracking(true);
        // Double clicks and drags arrive on the viewport and key presses on the view, so both are
        // filtered.
        view->viewport()->installEventFilter(this);
        view->installEventFilter(this);
        return view;
    };
    auto button = [this](const QString& name, const QString& caption, QWidget* parent, int l, int t, int w, int h) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(name);
        b->setFont(arialBold(11.25));
        b->setGeometry(px(l), px(t), px(w), px(h));
        b->setMouseTracking(true);
        b->installEventFilter(this);
        return b;
    };
    auto frame = [this](const QString& name, const QString& caption, int l, int t, int w, int h) {
        auto* f = new QGroupBox(caption, this);
        f->setObjectName(name);
        f->setGeometry(px(l), px(t), px(w), px(h));
        f->setMouseTracking(true);
        f->installEventFilter(this);
        return f;
    };
    auto option = [](const QString& name, const QString& caption, QWidget* parent, int l, int t, int w, int h) {
        auto* o = new QRadioButton(caption, parent);
        o->setObjectName(name);
        o->setGeometry(px(l), px(t), px(w), px(h));
        return o;
    };

    ListView1 = list(QStringLiteral("ListView1"), fileEntries, 120, 120, 7800, 1335);
    ListView1->setToolTip(ListTooltip);
    ListView1->viewport()->setAcceptDrops(true);
    // DropOnly: the list takes drops but never starts a drag. The drops themselves are handled in
    // handleDrag.
    ListView1->setDragDropMode(QAbstractItemView::DropOnly);
    PushButton2 = button(QStringLiteral("PushButton2"), QStringLiteral("Add File(s)"), this, 120, 1550, 3840, 405);
    PushButton3 =
        button(QStringLiteral("PushButton3"), QStringLiteral("Add All File(s) In Folder"), this, 4080, 1550, 3840, 405);
    PushButton8 = button(QStringLiteral("PushButton8"), QStringLiteral("Clear List"), this, 120, 2060, 3840, 405);
    PushButton9 =
        button(QStringLiteral("PushButton9"), QStringLiteral("Load Sample/Example Files"), this, 4080, 2060, 3840, 405);
    PushButton13 = button(QStringLiteral("PushButton13"), QStringLiteral("Remove Filenames Containing X"), this, 120,
                          2570, 3840, 405);
    PushButton14 = button(QStringLiteral("PushButton14"), QStringLiteral("Remove Filenames Not Cont. X"), this, 4080,
                          2570, 3840, 405);
    ListView3 = list(QStringLiteral("ListView3"), folderEntries, 120, 3060, 7800, 1335);
    ListView3->viewport()->setAcceptDrops(true);
    ListView3->setDragDropMode(QAbstractItemView::DropOnly);
    PushButton15 = button(QStringLiteral("PushButton15"), QStringLiteral("Add Folder(s)"), this, 120, 4480, 3840, 405);
    PushButton21 = button(QStringLiteral("PushButton21"), QStringLiteral("Add All Subfolders In Folder"), this, 4080,
                          4480, 3840, 405);
    PushButton6 = button(QStringLiteral("PushButton6"), QStringLiteral("Clear List"), this, 120, 4990, 3840, 405);
    PushButton4 = button(QStringLiteral("PushButton4"), QStringLiteral("Help"), this, 4080, 4990, 3840, 405);

    Frame1 = frame(QStringLiteral("Frame1"), QStringLiteral("Filter: Only retrieve files with this file extension:"),
                   120, 5450, 7800, 795);
    Text1 = new QLineEdit(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(px(240), px(300), px(6255), px(345));
    Text1->setMouseTracking(true);
    Text1->installEventFilter(this);
    PushButton12 = button(QStringLiteral("PushButton12"), QStringLiteral("?"), Frame1, 6600, 300, 960, 345);

    // A radio button is exclusive only among buttons with the same parent, so each frame's pair
    // forms its own group.
    Frame2 = frame(QStringLiteral("Frame2"), QStringLiteral("Content Options"), 120, 6310, 3840, 1050);
    Option2 = option(QStringLiteral("Option2"), QStringLiteral("Print filename and contents of file"), Frame2, 240, 300,
                     3330, 255);
    Option1 = option(QStringLiteral("Option1"), QStringLiteral("Print filename"), Frame2, 240, 650, 2535, 255);
    Frame3 = frame(QStringLiteral("Frame3"), QStringLiteral("Filename Options"), 4080, 6310, 3840, 1050);
    Option3 = option(QStringLiteral("Option3"), QStringLiteral("Print path and filename"), Frame3, 240, 300, 3015, 255);
    Option4 = option(QStringLiteral("Option4"), QStringLiteral("Print filename only"), Frame3, 240, 650, 3330, 255);

    PushButton7 =
        button(QStringLiteral("PushButton7"), QStringLiteral("Export To Text File"), this, 120, 7490, 3840, 405);
    PushButton5 =
        button(QStringLiteral("PushButton5"), QStringLiteral("Export To RTF File"), this, 4080, 7490, 3840, 405);
    PushButton10 =
        button(QStringLiteral("PushButton10"), QStringLiteral("Export To MS Word File"), this, 120, 8000, 3840, 405);
    PushButton1 =
        button(QStringLiteral("PushButton1"), QStringLiteral("Export To Excel File"), this, 4080, 8000, 3840, 405);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(px(120), px(8520), px(7800), px(405));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setFormat(QStringLiteral("Progress Bar"));
    ProgressBar1->setTextVisible(true);
    ProgressBar1->setAlignment(Qt::AlignCenter);

    // The combined list is kept hidden.
    ListView2 = list(QStringLiteral("ListView2"), combinedEntries, 2520, 0, 1200, 525);
    ListView2->setToolTip(ListTooltip);
    ListView2->hide();

    // The RTF export writes through this control; it lies below the client area, so it is never seen.
    RTF1 = new QTextEdit(this);
    RTF1->setObjectName(QStringLiteral("RTF1"));
    RTF1->setGeometry(px(360), px(12150), px(1575), px(990));
    RTF1->setPlainText(QStringLiteral("RichTextBox1"));
}

void Form1::connectHandlers() {
    const std::pair<QPushButton*, void (Form1::*)()> clicks[] = {
        {PushButton1, &Form1::PushButton1_Click},   {PushButton2, &Form1::PushButton2_Click},
        {PushButton3, &Form1::PushButton3_Click},   {PushButton4, &Form1::PushButton4_Click},
        {PushButton5, &Form1::PushButton5_Click},   {PushButton6, &Form1::PushButton6_Click},
        {PushButton7, &Form1::PushButton7_Click},   {PushButton8, &Form1::PushButton8_Click},
        {PushButton9, &Form1::PushButton9_Click},   {PushButton10, &Form1::PushButton10_Click},
        {PushButton12, &Form1::PushButton12_Click}, {PushButton13, &Form1::PushButton13_Click},
        {PushButton14, &Form1::PushButton14_Click}, {PushButton15, &Form1::PushButton15_Click},
        {PushButton21, &Form1::PushButton21_Click},
    };
    for (const auto& [button, handler] : clicks)
        connect(button, &QPushButton::clicked, this, [this, handler = handler] { (this->*handler)(); });
    // clicked fires only on a user click, not on setChecked, so Form_Load calls these handlers
    // itself after checking a button.
    connect(Option1, &QRadioButton::clicked, this, &Form1::Option1_Click);
    connect(Option2, &QRadioButton::clicked, this, &Form1::Option2_Click);
    connect(Option3, &QRadioButton::clicked, this, &Form1::Option3_Click);
    connect(Option4, &QRadioButton::clicked, this, &Form1::Option4_Click);
    for (QRadioButton* o : {Option1, Option2, Option3, Option4})
        connect(o, &QRadioButton::toggled, this, &Form1::syncOptions);
    connect(Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);
}

void Form1::syncOptions() {
    // Option1 and Option3 are the other buttons of their pairs, so being unchecked here stands for
    // them.
    m_ws->contentsSelected = Option2->isChecked();
    m_ws->pathSelected = Option3->isChecked();
    m_ws->nameOnlySelected = Option4->isChecked();
}

// ---- Start-up -----------------------------------------------------------------------------------

void Form1::Form_Load() {
    // While this is true, storeSetting keeps a settings failure for the step that set the control,
    // instead of showing it.
    m_loading = true;
    Trap trap(m_ws->errorBox(), ErrorLocation(QStringLiteral("Form1"), QStringLiteral("Form_Load")));
    trap(100, [&] { ApplySkin(); });
    trap(102, [&] { setWindowTitle(FullName); });
    trap(104, [&] { setWindowIcon(QIcon(QStringLiteral(":/quillory.png"))); });
    trap(106, [&] { SetApplicationTitle(); });
    trap(108, [&] { LoadHandPointer(); });
    trap(110, [&] { OpenWebSiteAtRandom(); });
    // The sample snapshot is recorded only when none is stored yet.
    if (trap.when(112, [&] { return m_ws->settings.read(Keys::Snapshot, QString()).isEmpty(); }))
        trap(114, [&] { RecordSampleSnapshot(*m_ws); });
    trap(116, [&] { SetUpColumns(); });
    // The default "2" checks Option2 on a first run. Any other stored code, such as "1", checks
    // Option1.
    if (trap.when(118, [&] { return optionCode(m_ws->settings.read(Keys::Option, QStringLiteral("2"))) == 2; })) {
        trap(120, [&] {
            Option2->setChecked(true);
            Option2_Click();
            rethrowLoadFailure();
        });
    } else {
        trap(122, [&] {
            Option1->setChecked(true);
            Option1_Click();
            rethrowLoadFailure();
        });
    }
    // The default "1" is not 4, so a first run checks Option3.
    if (trap.when(124, [&] { return optionCode(m_ws->settings.read(Keys::Option1, QStringLiteral("1"))) == 4; })) {
        trap(126, [&] {
            Option4->setChecked(true);
            Option4_Click();
            rethrowLoadFailure();
        });
    } else {
        trap(128, [&] {
            Option3->setChecked(true);
            Option3_Click();
            rethrowLoadFailure();
        });
    }
    trap(130, [&] {
        const QString filter = m_ws->settings.read(Keys::Text1, QStringLiteral("*"));
        // setText emits textChanged only when the text differs, so the handler is called directly
        // when it does not; either way filterText and the setting are written.
        if (Text1->text() == filter)
            Text1_Change(); // the box already shows it; store it again all the same
        else
            Text1->setText(filter);
        rethrowLoadFailure();
    });
    // A final sync keeps the Workspace flags matched to the buttons even when a trapped step
    // failed before its own sync.
    syncOptions();
    m_loading = false;
}

void Form1::ApplySkin() {
    // With no skin file the window keeps its default look; nothing is painted.
    const QString skin = m_ws->programFolder + QStringLiteral("/x/o.cjs");
    if (!QFileInfo(skin).isFile())
        return;
    // Button face behind the window and the option buttons, frames and labels.
    const QColor face = palette().color(QPalette::Button);
    auto paint = [&face](QWidget* w) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, face);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    };
    paint(this);
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QRadioButton*>(w) || qobject_cast<QGroupBox*>(w) || w->inherits("QCheckBox") ||
            w->inherits("QLabel"))
            paint(w);
    }
    // The palette is set before the file is opened, so an unreadable skin leaves the painted
    // backgrounds without the style sheet and throws with the path and Qt's reason.
    QFile file(skin);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The skin ") + skin + QStringLiteral(" could not be read: ") +
                       file.errorString());
    setStyleSheet(QString::fromUtf8(file.readAll()));
}

void Form1::SetApplicationTitle() {
    // Reads back the title set earlier in Form_Load, falling back to FullName if that step left it
    // empty.
    m_ws->appTitle = ApplicationTitleFor(windowTitle().isEmpty() ? FullName : windowTitle());
    QCoreApplication::setApplicationName(m_ws->appTitle);
}

void Form1::LoadHandPointer() {
    const QString path = m_ws->programFolder + QStringLiteral("/HAND-M.CUR");
    // With no cursor file the custom pointer stays unloaded, and cursorFor falls back to the
    // arrow.
    if (!m_ws->fs.lastModifiedKnown(path))
        return;
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        throw AppError(QStringLiteral("Invalid picture: ") + reader.errorString(), 481);
    // A .cur file keeps the hot spot of its first image in the directory entry.
    int hotX = 0;
    int hotY = 0;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray head = file.read(14);
        // In the ICO/CUR header, bytes 2-3 give the type (2 is a cursor). The first entry starts
        // at byte 6, and its fields at offsets 10 and 12 hold the hot spot's x and y,
        // little-endian. Any other file keeps a hot spot of 0, 0.
        if (head.size() == 14 && head[2] == 2) {
            hotX = static_cast<uchar>(head[10]) | (static_cast<uchar>(head[11]) << 8);
            hotY = static_cast<uchar>(head[12]) | (static_cast<uchar>(head[13]) << 8);
        }
    }
    m_handCursor = QCursor(QPixmap::fromImage(image), hotX, hotY);
    m_customPointerLoaded = true;
}

void Form1::OpenWebSiteAtRandom() {
    // A draw in [0, 1) times 100, floored, plus one gives 1 to 100, so only one start in a hundred
    // opens the site; a draw of 0.065 gives 7.
    const int drawn = static_cast<int>(std::floor(m_services.random() * 100)) + 1;
    if (drawn == 7)
        m_ws->platform.shell.openUrl(m_ws->settings.read(Keys::WebSite, Defaults::WebSite));
}

void Form1::SetUpColumns() {
    fileEntries.setHeaders({QStringLiteral("File(s)")});
    ListView1->header()->resizeSection(0, px(7000));
    folderEntries.setHeaders({QStringLiteral("Folder(s):"), QString()});
    ListView3->header()->resizeSection(0, px(6800));
    // The header's minimum section size is lowered first; otherwise resizing the second folder
    // column to 1 pixel would be clamped to that minimum.
    ListView3->header()->setMinimumSectionSize(1);
    ListView3->header()->resizeSection(1, 1);
}

// ---- Pointer ------------------------------------------------------------------------------------

QCursor Form1::cursorFor(int pointer) const {
    switch (pointer) {
    case Ui::Hourglass:
        return QCursor(Qt::WaitCursor);
    case Ui::Custom:
        // Custom without a loaded hand cursor shows the arrow.
        return m_customPointerLoaded ? m_handCursor : QCursor(Qt::ArrowCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

void Form1::applyPointer(int pointer) {
    if (pointer == Ui::Arrow) {
        // Arrow unsets the cursors rather than setting an arrow, so each widget returns to its own
        // default, such as the text cursor in Text1.
        unsetCursor();
        for (QWidget* w : findChildren<QWidget*>())
            w->unsetCursor();
        return;
    }
    const QCursor cursor = cursorFor(pointer);
    setCursor(cursor);
    // Each child is set too, because a child with a cursor of its own (the line edit, for one)
    // would otherwise keep it.
    for (QWidget* w : findChildren<QWidget*>())
        w->setCursor(cursor);
}

void Form1::Form_MouseMove() {
    // The pointer is set only when it changes, so a stream of moves does not walk every child
    // again. While the hourglass shows, it is left alone.
    if (m_ui->pointer() != Ui::Hourglass && m_ui->pointer() != Ui::Arrow)
        m_ui->setPointer(Ui::Arrow);
}

void Form1::ButtonMouseMove() {
    if (m_ui->pointer() != Ui::Hourglass && m_ui->pointer() != Ui::Custom)
        m_ui->setPointer(Ui::Custom);
}

void Form1::ListOrFrameMouseMove() {
    Form_MouseMove();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove:
        if (qobject_cast<QPushButton*>(watched)) {
            ButtonMouseMove();
            // A plain move ends here: passed on, it would reach the window's own handler.
            if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
                return true;
        } else if (watched == this)
            Form_MouseMove();
        else
            ListOrFrameMouseMove();
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == ListView1->viewport())
            ListView1_DblClick();
        else if (watched == ListView3->viewport())
            ListView3_DblClick();
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // 46 is the Delete key's code; no other key has a command (and "." shares Qt's code 46).
        const int code = key->key() == Qt::Key_Delete ? 46 : 0;
        if (watched == ListView1)
            ListView1_KeyDown(code);
        else if (watched == ListView3)
            ListView3_KeyDown(code);
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return handleDrag(watched, event);
    default:
        break;
    }
    // Events this filter does not consume go on to the watched widget.
    return QWidget::eventFilter(watched, event);
}

bool Form1::offersFiles(const QMimeData* data) {
    // Text, web addresses and the like are refused.
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    // An empty URL list, or any URL that is not a local file, refuses the whole drag.
    return !urls.isEmpty() && std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

bool Form1::handleDrag(QObject* watched, QEvent* event) {
    const bool onFiles = watched == ListView1->viewport();
    const bool onFolders = watched == ListView3->viewport();
    // Only the two list viewports take drags; anything else gets Qt's default handling.
    if (!onFiles && !onFolders)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const bool accepted = onFiles ? ListView1_OLEDragOver(drop->mimeData()) : ListView3_OLEDragOver(drop->mimeData());
    if (!accepted) {
        drop->setDropAction(Qt::IgnoreAction);
        drop->ignore();
        // Returning true on a refusal keeps the view's own drop handling from running.
        return true;
    }
    drop->acceptProposedAction();
    // Entering and moving only accept; paths are gathered and handed on only on the drop itself.
    if (event->type() == QEvent::Drop) {
        QStringList paths;
        for (const QUrl& url : drop->mimeData()->urls())
            if (url.isLocalFile()) // from the URL's own bytes: a name need not be UTF-8
                paths.append(DecodeFileName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())));
        if (onFiles)
            ListView1_OLEDragDrop(paths);
        else
            ListView3_OLEDragDrop(paths);
    }
    return true;
}

// ---- Options and filter -------------------------------------------------------------------------

// These handlers have no trap of their own. A failure is shown under the handler's location and
// the program goes on; during start-up it belongs to the start-up statement that set the control,
// so it is kept and thrown again there (never through Qt's signal delivery).
void Form1::storeSetting(const QString& procedure, const QString& key, const QString& value) {
    if (m_loading) {
        try {
            m_ws->settings.write(key, value);
        } catch (...) {
            // Nothing escapes through Qt's signal delivery. A later failure replaces an earlier
            // one that has not been thrown yet.
            m_loadFailure = std::current_exception();
        }
        return;
    }
    Trap trap(m_ws->errorBox(), ErrorLocation(QStringLiteral("Form1"), procedure));
    trap.more([&] { m_ws->settings.write(key, value); });
}

void Form1::rethrowLoadFailure() {
    // Exchanged with null, so a kept failure is thrown once only.
    if (std::exception_ptr failure = std::exchange(m_loadFailure, nullptr))
        std::rethrow_exception(failure);
}

void Form1::Option1_Click() {
    // Option1 and Option2 share Keys::Option with codes 1 and 2. Option3 and Option4 share
    // Keys::Option1 with codes 3 and 4, which Form_Load reads back.
    storeSetting(QStringLiteral("Option1_Click"), Keys::Option, QStringLiteral("1"));
    syncOptions();
}

void Form1::Option2_Click() {
    storeSetting(QStringLiteral("Option2_Click"), Keys::Option, QStringLiteral("2"));
    syncOptions();
}

void Form1::Option3_Click() {
    storeSetting(QStringLiteral("Option3_Click"), Keys::Option1, QStringLiteral("3"));
    syncOptions();
}

void Form1::Option4_Click() {
    storeSetting(QStringLiteral("Option4_Click"), Keys::Option1, QStringLiteral("4"));
    syncOptions();
}

void Form1::Text1_Change() {
    // The Workspace filter is updated before the write, so it stays current even when storing
    // fails.
    m_ws->filterText = Text1->text();
    storeSetting(QStringLiteral("Text1_Change"), Keys::Text1, Text1->text());
}

// ---- Closing ------------------------------------------------------------------------------------

void Form1::Form_QueryUnload() {
    Trap trap(m_ws->errorBox(), ErrorLocation(QStringLiteral("Form1"), QStringLiteral("Form_QueryUnload")));
    QString stored;
    trap(100, [&] {
        // Each folder is followed by ';', so "C:/a" and "C:/b" are stored as "C:/a;C:/b;", and an
        // empty list is stored as an empty string.
        for (const QString& entry : folderEntries.texts())
            stored += entry + u';';
    });
    trap(102, [&] { m_ws->settings.write(Keys::ListView3, stored); });
}

void Form1::Form_Unload() {
    // A command still running from a yield would go on behind a closed window (and a waiting export
    // would still write): the program ends at once, its settings already written.
    const bool commandRunning = m_ws->busy() || m_ws->exporting || m_ws->combinedListBusy();
    if (commandRunning) {
        // A supplied exitProcess replaces std::_Exit, which ends the process without running
        // destructors or atexit handlers; the return covers a supplied one that comes back.
        if (m_services.exitProcess)
            m_services.exitProcess(0);
        else
            std::_Exit(0);
        return;
    }
    QCoreApplication::quit();
}

void Form1::closeEvent(QCloseEvent* event) {
    // The folder list is stored before either way of ending, and the close is always accepted.
    Form_QueryUnload();
    event->accept();
    Form_Unload();
}
