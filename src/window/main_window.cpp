#include "window/main_window.h"

#include "window/form1.h"
#include "window/status_line.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QStatusBar>

namespace quillory {

MainWindow::MainWindow(Form1& form) : m_form(form) {
    setObjectName(QStringLiteral("MainWindow"));
    form.buildMenuBar(menuBar());
    setCentralWidget(&form);
    // The form sets the caption and icon at start-up; the window shows them.
    connect(&form, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    connect(&form, &QWidget::windowIconChanged, this, &QWidget::setWindowIcon);
    setWindowTitle(form.windowTitle());
    statusBar()->addWidget(new StatusLine(form.workspace()), 1);
    // A few seconds over the count, which then shows again.
    connect(&form, &Form1::statusMessage, this, [this](const QString& text) { statusBar()->showMessage(text, 6000); });
    // The form's designed size is the window's first and smallest; larger, the lists take the room.
    const QSize first(form.width(), form.height() + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    setMinimumSize(first);
    resize(first);
}

MainWindow::~MainWindow() {
    takeCentralWidget();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    m_form.Form_QueryUnload();
    if (m_form.DeferCloseUntilExportEnds()) {
        event->ignore();
        return;
    }
    event->accept();
    m_form.Form_Unload();
}

} // namespace quillory
