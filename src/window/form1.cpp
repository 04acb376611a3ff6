/*
 * Builds the main window from a table of control specs placed in twips and binds the created
 * widgets to named members by object name. It then wires the buttons, options and filter box to
 * their handlers and keeps the layout proportional when the window is resized. The constructor
 * makes the controls first, then a Qt-backed Ui unless one is supplied, then the Workspace over
 * the three entry lists. The workspace's rebuild hook stops a pending filter pause before
 * relisting. The option buttons write their state into the workspace through syncOptions, and a
 * single-shot timer runs the filter pass after a pause.
 */
#include "window/form1.h"

#include "folders/combined_list.h"
#include "platform/qt_ui.h"
#include "platform/settings_store.h"
#include "window/listed_files_view.h"

#include <random>

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTime>
#include <QTimer>
#include <QTreeView>

namespace quillory {

// Selects which widget class createControl makes: QTreeView, QPushButton, QGroupBox, QRadioButton
// or QLineEdit.
enum class ControlKind { List, Button, Frame, Option, TextBox };

// A control of the window: kind, name, caption, parent (empty: the window) and its place in
// twips. Lists name their model.
struct Form1::ControlSpec {
    ControlKind kind;
    const char* name;
    const char* caption;
    const char* parent;
    int left, top, width, height;
    // The Form1 member list that a List control shows; it stays null for every other kind, and
    // createControl dereferences it only for lists.
    EntryList Form1::*model = nullptr;
};

namespace {

// Shared by the file list and the hidden combined list; the folder list gets none.
const QString ListTooltip = QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line to "
                                           "right and out of window to reveal full names.");

// Builds a bold Arial font at a fractional point size: the window uses 9 points and the buttons
// 11.25.
QFont arialBold(double points) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// The fallback random source when the services supply none. It is seeded with whole seconds since
// midnight, so two windows made within the same second draw the same sequence. The shared_ptr
// keeps the engine alive inside the returned function and shares its state among copies.
std::function<double()> timeSeededRandom() {
    auto engine = std::make_shared<std::minstd_rand>(QTime::currentTime().msecsSinceStartOfDay() / 1000);
    return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

// Every control of the window but the progress bar and the rich-text control. A button's "&" marks
// the letter that Alt presses it with; the menus' letters (F, E, V, O, H) are left to the menus.
const Form1::ControlSpec Controls[] = {
    {ControlKind::List, "ListView1", "", "", 120, 120, 7800, 1335, &Form1::fileEntries},
    {ControlKind::Button, "PushButton2", "&Add File(s)", "", 120, 1550, 3840, 405},
    {ControlKind::Button, "PushButton3", "Add All File(s) &In Folder", "", 4080, 1550, 3840, 405},
    {ControlKind::Button, "PushButton8", "&Clear List", "", 120, 2060, 3840, 405},
    {ControlKind::Button, "PushButton9", "Load &Sample/Example Files", "", 4080, 2060, 3840, 405},
    {ControlKind::Button, "PushButton13", "Re&move Filenames Containing X", "", 120, 2570, 3840, 405},
    {ControlKind::Button, "PushButton14", "Remove Filenames &Not Cont. X", "", 4080, 2570, 3840, 405},
    {ControlKind::List, "ListView3", "", "", 120, 3060, 7800, 1335, &Form1::folderEntries},
    {ControlKind::Button, "PushButton15", "Add Fol&der(s)", "", 120, 4480, 3840, 405},
    {ControlKind::Button, "PushButton21", "Add All S&ubfolders In Folder", "", 4080, 4480, 3840, 405},
    {ControlKind::Button, "PushButton6", "C&lear List", "", 120, 4990, 3840, 405},
    {ControlKind::Button, "PushButton4", "Hel&p", "", 4080, 4990, 3840, 405},
    {ControlKind::Frame, "Frame1", "Filter: Only retrieve files with this file extension:", "", 120, 5450, 7800, 795},
    {ControlKind::TextBox, "Text1", "", "Frame1", 240, 300, 6255, 345},
    {ControlKind::Button, "PushButton12", "?", "Frame1", 6600, 300, 960, 345},
    {ControlKind::Frame, "Frame2", "Content Options", "", 120, 6310, 3840, 1050},
    {ControlKind::Option, "Option2", "Print filename and contents of file", "Frame2", 240, 300, 3330, 255},
    {ControlKind::Option, "Option1", "Print filename", "Frame2", 240, 650, 2535, 255},
    {ControlKind::Frame, "Frame3", "Filename Options", "", 4080, 6310, 3840, 1050},
    {ControlKind::Option, "Option3", "Print path and filename", "Frame3", 240, 300, 3015, 255},
    {ControlKind::Option, "Option4", "Print filename only", "Frame3", 240, 650, 3330, 255},
    {ControlKind::Button, "PushButton7", "Export To &Text File", "", 120, 7490, 3840, 405},
    {ControlKind::Button, "PushButton5", "Export To &RTF File", "", 4080, 7490, 3840, 405},
    {ControlKind::Button, "PushButton10", "Export To MS &Word File", "", 120, 8000, 3840, 405},
    {ControlKind::Button, "PushButton1", "Export To E&xcel File", "", 4080, 8000, 3840, 405},
    {ControlKind::List, "ListView2", "", "", 2520, 0, 1200, 525, &Form1::combinedEntries},
};

} // namespace

// Cuts a name at its last blank, again and again until it is at most 40 characters long. The
// do-while always cuts once when there is a blank, even if the name is already short.
QString ApplicationTitleFor(const QString& fullName) {
    QString title = fullName;
    // Example: "Quillory Text Export" (20 characters) loses its last word once, giving "Quillory
    // Text" (13), and the loop stops there.
    do {
        const qsizetype blank = title.lastIndexOf(u' ');
        if (blank < 0)
            break; // nothing to cut: a one-word name stays whole
        title = title.left(blank);
    } while (title.size() > 40);
    // A name whose only blank is at the front cuts down to empty; then the full name is returned.
    return title.isEmpty() ? fullName : title;
}

Form1::Form1(Services services, QWidget* parent)
    : QWidget(parent), fileEntries({QStringLiteral("File(s)")}), folderEntries({QStringLiteral("Folder(s):"), {}}),
      combinedEntries({QStringLiteral("File(s)")}), m_services(std::move(services)) {
    // A random source from the services wins; otherwise a time-seeded one is made here.
    if (!m_services.random)
        m_services.random = timeSeededRandom();
    // The controls must exist before the Ui below is made, since its hooks write to ProgressBar1
    // and the pointer.
    buildControls();
    // A supplied Ui is used as it is and not owned. Otherwise the window makes and owns a QtUi
    // whose hooks drive the pointer and the progress bar. The bar's value is truncated to an int,
    // so 42.9 shows as 42.
    if (m_services.ui) {
        m_ui = m_services.ui;
    } else {
        m_ownUi =
            std::make_unique<QtUi>(this, QtUi::Hooks{[this](int p) { applyPointer(p); },
                                                     [this](double v) { ProgressBar1->setValue(static_cast<int>(v)); },
                                                     [this](const QString& t) { ProgressBar1->setFormat(t); }});
        m_ui = m_ownUi.get();
    }
    // Made after m_ui is set, because Platform holds a reference to it.
    m_ws = std::make_unique<Workspace>(
        Platform{*m_ui, m_services.settings, m_services.fs, m_services.shell, m_services.office, m_services.richText},
        fileEntries, folderEntries, combinedEntries);
    m_ws->programFolder = m_services.programFolder;
    // Clears m_rebuildAfterLoad whenever any rebuild runs, whoever asked for it.
    m_ws->rebuild = [this] {
        m_rebuildAfterLoad = false;
        // It reads the filter box as it stands: a listing still waiting for the typing to pause
        // would only repeat it.
        if (m_filterPause)
            m_filterPause->stop();
        RebuildCombinedList(*m_ws);
    };
    m_ws->exportingChanged = [this] { exportingChanged(); };
    // The listed-files view follows each listing once it has ended.
    m_ws->combinedListChanged = [this] {
        // Each target is checked for null before it is used.
        if (m_listedFiles)
            m_listedFiles->listChanged();
        if (m_clearRemovalsAction)
            m_clearRemovalsAction->setEnabled(m_ws->removals.inForce());
    };
    // The support address from the constructor is replaced by the setting read under
    // Keys::SupportAddress.
    m_ws->supportAddress = ReadSetting(m_ws->settings, Keys::SupportAddress);
    // Connected last, once m_ws exists, since the handlers and the filter timer call into it.
    connectHandlers();
}

Form1::~Form1() = default;

void Form1::buildControls() {
    // The window's font is set before any control is made, so each control inherits bold Arial 9
    // unless it is given its own.
    setUpWindow();
    for (const ControlSpec& spec : Controls)
        createControl(spec);
    bindControls();
    setUpLists();
    createProgressBar();
    createRichTextControl();
    // Records each direct child's designed geometry for layOutControls. Text1 and PushButton12 sit
    // inside Frame1, so they are added by hand.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        m_placed.push_back({control, control->geometry()});
    m_placed.push_back({Text1, Text1->geometry()});
    m_placed.push_back({PushButton12, PushButton12->geometry()});
    // Done last, when every widget it names exists.
    setUpTabOrder();
}

void Form1::resizeEvent(QResizeEvent* event) {
    // The base class handles the event first; then every control is placed again.
    QWidget::resizeEvent(event);
    layOutControls();
}

void Form1::layOutControls() {
    // The room beyond the designed size: the file list and the folder list share the height, the
    // wide controls take the width and the two columns of buttons share it, so every button keeps
    // its place beside and below the list it works on.
    const int wider = std::max(0, width() - px(8040));
    const int taller = std::max(0, height() - px(9045));
    // Example: 301 extra pixels of height give the file list 150. The folder list gets 151, since
    // its bottom edge moves by all of taller.
    const int fileListTaller = taller / 2;
    const int leftWider = wider / 2;
    // Each control starts again from its designed rectangle, so repeated resizes never add up.
    for (const auto& [control, designed] : m_placed) {
        QRect r = designed;
        if (control == Text1) {
            r.setWidth(r.width() + wider);
        } else if (control == PushButton12) {
            r.translate(wider, 0);
        } else if (control == ListView2) {
            continue; // never shown
        } else {
            // Controls are told apart by their designed top and left edges in twips, so a control
            // newly placed at one of these coordinates moves with that group.
            if (designed.top() == px(120)) // the file list
                r.setHeight(r.height() + fileListTaller);
            else if (designed.top() < px(3060))
                r.translate(0, fileListTaller);
            else if (designed.top() == px(3060)) // the folder list
                r.adjust(0, fileListTaller, 0, taller);
            else
                r.translate(0, taller);
            // Full-width controls stretch by all of wider. The left column grows by leftWider; the
            // right column moves right by leftWider and grows by the rest. Example: wider 101
            // gives the left column 50 and the right column 51.
            if (designed.width() == px(7800))
                r.setWidth(r.width() + wider);
            else if (designed.left() == px(120))
                r.setWidth(r.width() + leftWider);
            else if (designed.left() == px(4080))
                r.adjust(leftWider, 0, wider, 0);
        }
        control->setGeometry(r);
    }
    // In a widened list the column fills it, so long paths show; at the first size it has its
    // designed width. The list's own width, not its viewport's: before the window is shown the
    // viewport has not followed yet.
    for (QTreeView* list : {ListView1, ListView3}) {
        // Designed column widths: 7000 twips for the file list, 6800 for the folder list.
        const int designed = list == ListView1 ? px(7000) : px(6800);
        // The inner width is the list's width less its frame on both sides, with one pixel more
        // left off for the folder list.
        const int room = list->width() - 2 * list->frameWidth() - (list == ListView3 ? 1 : 0);
        // At the designed size the column keeps its designed width; once the window is wider, it
        // takes the larger of the designed width and the room.
        list->header()->resizeSection(0, wider > 0 ? std::max(designed, room) : designed);
    }
}

void Form1::setUpTabOrder() {
    // Reading order: each list, then the buttons under it row by row, the filter, the options and
    // the exports. The hidden lists and the rich-text control are never reached.
    QWidget* const order[] = {ListView1,    PushButton2,  PushButton3,  PushButton8,  PushButton9, PushButton13,
                              PushButton14, ListView3,    PushButton15, PushButton21, PushButton6, PushButton4,
                              Text1,        PushButton12, Option2,      Option1,      Option3,     Option4,
                              PushButton7,  PushButton5,  PushButton10, PushButton1};
    // Links consecutive pairs, so the array's order is the Tab order.
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // These controls take no focus, by keyboard or by click.
    for (QWidget* unreached : std::initializer_list<QWidget*>{ListView2, RTF1, ProgressBar1})
        unreached->setFocusPolicy(Qt::NoFocus);
}

void Form1::setUpWindow() {
    setObjectName(QStringLiteral("Form1"));
    // The designed size is the smallest; made larger, the lists take the room (resizeEvent).
    setMinimumSize(px(8040), px(9045));
    // Starts at the minimum, where layOutControls finds zero growth.
    resize(minimumSize());
    setFont(arialBold(9));
    setMouseTracking(true);
    // Mouse moves reach this window's event filter even with no button held.
    installEventFilter(this);
}

void Form1::createControl(const ControlSpec& spec) {
    const QString name = QString::fromLatin1(spec.name);
    const QString caption = QString::fromUtf8(spec.caption);
    // An empty parent string puts the control on the window; otherwise the parent is looked up by
    // object name. A frame must therefore come before its children in Controls.
    QWidget* parent = *spec.parent ? findChild<QWidget*>(QString::fromLatin1(spec.parent)) : this;
    QWidget* control = nullptr;
    switch (spec.kind) {
    case ControlKind::List: {
        auto* view = new QTreeView(parent);
        // Only List specs reach this line, and each of them names a model.
        EntryList& model = this->*spec.model;
        view->setModel(&model);
        // The view uses the list's own selection model, so a row picked on the view is held by the
        // EntryList.
        view->setSelectionModel(model.selectionModel());
        view->setRootIsDecorated(false);
        view->setUniformRowHeights(true);
        view->setItemsExpandable(false);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Long names are clipped at the edge, not shortened with an ellipsis.
        view->setTextElideMode(Qt::ElideNone);
        view->header()->setStretchLastSection(false);
        view->header()->setSectionsMovable(false);
        view->viewport()->setMouseTracking(true);
        // Mouse events over a view's items arrive at its viewport, not at the view, so the
        // viewport is tracked and filtered as well.
        view->viewport()->installEventFilter(this);
        control = view;
        break;
    }
    case ControlKind::Button: {
        auto* button = new QPushButton(caption, parent);
        // Buttons get a larger bold font than the window's 9 points.
        button->setFont(arialBold(11.25));
        control = button;
        break;
    }
    case ControlKind::Frame:
        control = new QGroupBox(caption, parent);
        break;
    case ControlKind::Option:
        control = new QRadioButton(caption, parent);
        break;
    case ControlKind::TextBox:
        control = new QLineEdit(parent);
        break;
    }
    control->setObjectName(name);
    // px turns the twips into pixels; these rectangles become the designed geometry that
    // layOutControls starts from.
    control->setGeometry(px(spec.left), px(spec.top), px(spec.width), px(spec.height));
    // The pointer follows the mouse over everything but the option buttons.
    if (spec.kind != ControlKind::Option) {
        control->setMouseTracking(true);
        control->installEventFilter(this);
    }
}

void Form1::bindControls() {
    // Finds each control by object name, cast to the member's pointer type. A missing or
    // differently typed control yields null, which Q_ASSERT stops in debug builds.
    const auto bind = [this](auto*& member, const char* name) {
        member = findChild<std::remove_reference_t<decltype(member)>>(QString::fromLatin1(name));
        Q_ASSERT(member);
    };
    bind(ListView1, "ListView1");
    bind(ListView2, "ListView2");
    bind(ListView3, "ListView3");
    bind(PushButton1, "PushButton1");
    bind(PushButton2, "PushButton2");
    bind(PushButton3, "PushButton3");
    bind(PushButton4, "PushButton4");
    bind(PushButton5, "PushButton5");
    bind(PushButton6, "PushButton6");
    bind(PushButton7, "PushButton7");
    bind(PushButton8, "PushButton8");
    bind(PushButton9, "PushButton9");
    bind(PushButton10, "PushButton10");
    bind(PushButton12, "PushButton12");
    bind(PushButton13, "PushButton13");
    bind(PushButton14, "PushButton14");
    bind(PushButton15, "PushButton15");
    bind(PushButton21, "PushButton21");
    bind(Frame1, "Frame1");
    bind(Frame2, "Frame2");
    bind(Frame3, "Frame3");
    bind(Text1, "Text1");
    bind(Option1, "Option1");
    bind(Option2, "Option2");
    bind(Option3, "Option3");
    bind(Option4, "Option4");
}

void Form1::setUpLists() {
    for (QTreeView* list : {ListView1, ListView3}) {
        // Drops arrive at the viewport, so it is the viewport that accepts them; DropOnly keeps
        // items from being dragged out of the list.
        list->viewport()->setAcceptDrops(true);
        list->setDragDropMode(QAbstractItemView::DropOnly);
    }
    ListView1->setToolTip(ListTooltip);
    ListView2->setToolTip(ListTooltip);
    // The combined list stays hidden, and layOutControls skips it.
    ListView2->hide();
}

void Form1::createProgressBar() {
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // Full width like the lists, below the last row of export buttons.
    ProgressBar1->setGeometry(px(120), px(8520), px(7800), px(405));
    // The range runs from 0 to 100; the Ui hook truncates its double value before setting it.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setFormat(QStringLiteral("Progress Bar"));
    ProgressBar1->setTextVisible(true);
    ProgressBar1->setAlignment(Qt::AlignCenter);
}

void Form1::createRichTextControl() {
    // The RTF export writes through this control; it lies below the client area, so it is never seen.
    RTF1 = new QTextEdit(this);
    RTF1->setObjectName(QStringLiteral("RTF1"));
    // Placed below the window's 9045-twip designed height.
    RTF1->setGeometry(px(360), px(12150), px(1575), px(990));
    RTF1->setPlainText(QStringLiteral("RichTextBox1"));
    // Out of sight however large the window grows.
    RTF1->hide();
}

void Form1::connectHandlers() {
    // Pairs each button with its handler. The lambda copies the member pointer with handler =
    // handler, since a structured binding cannot be captured by name before C++20.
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
    // clicked fires only on user activation. toggled also fires when the state is set in code, so
    // syncOptions keeps the workspace in step either way.
    connect(Option1, &QRadioButton::clicked, this, &Form1::Option1_Click);
    connect(Option2, &QRadioButton::clicked, this, &Form1::Option2_Click);
    connect(Option3, &QRadioButton::clicked, this, &Form1::Option3_Click);
    connect(Option4, &QRadioButton::clicked, this, &Form1::Option4_Click);
    for (QRadioButton* o : {Option1, Option2, Option3, Option4})
        connect(o, &QRadioButton::toggled, this, &Form1::syncOptions);
    connect(Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);
    // A single-shot timer FilterPauseMs long; its timeout runs the filter pass through
    // CorrelateListviewsWrapper.
    m_filterPause = new QTimer(this);
    m_filterPause->setSingleShot(true);
    m_filterPause->setInterval(FilterPauseMs);
    connect(m_filterPause, &QTimer::timeout, this, [this] { CorrelateListviewsWrapper(*m_ws); });
    // Every command that reads the list (an export, Copy Listing, a filter pass) reads what the box names.
    m_ws->settlePending = [this] { settleFilter(); };
    connect(Text1, &QLineEdit::returnPressed, this, &Form1::Text1_Enter);
}

void Form1::syncOptions() {
    // Option2 and Option1 share Frame2, so Option2 unchecked means Option1 is chosen; Option3 and
    // Option4 share Frame3 the same way.
    m_ws->contentsSelected = Option2->isChecked();
    m_ws->pathSelected = Option3->isChecked();
    m_ws->nameOnlySelected = Option4->isChecked();
}

} // namespace quillory
