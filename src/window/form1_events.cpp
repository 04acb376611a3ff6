/*
 * Maps the window's pointer values to Qt cursors and turns the Qt mouse, key and drag events seen
 * by the event filter into the window's named handlers. Mouse moves set the pointer by where they
 * happen: the custom pointer over buttons and the arrow elsewhere, but never while the hourglass
 * shows. Double clicks and the Delete key on the two list views go to their handlers. Drag events
 * on the list viewports go through handleDrag, which accepts only lists of local files and builds
 * each dropped path from its URL's own bytes.
 */
#include "platform/file_names.h"
#include "platform/ui.h"
#include "window/form1.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTreeView>
#include <QUrl>

namespace quillory {

// The pointer, and the mouse, key and drag events the window turns into commands.

QCursor Form1::cursorFor(int pointer) const {
    // Custom falls back to the arrow when the hand image was not loaded, and any other value not
    // named here also gives the arrow.
    switch (pointer) {
    case Ui::Hourglass:
        return QCursor(Qt::WaitCursor);
    case Ui::Custom:
        return m_customPointerLoaded ? m_handCursor : QCursor(Qt::ArrowCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

void Form1::applyPointer(int pointer) {
    // Arrow clears every cursor so each widget shows its own default again; any other pointer is
    // set on the window and on every child so that no child keeps a cursor of its own.
    if (pointer == Ui::Arrow) {
        unsetCursor();
        for (QWidget* w : findChildren<QWidget*>())
            w->unsetCursor();
        return;
    }
    const QCursor cursor = cursorFor(pointer);
    setCursor(cursor);
    for (QWidget* w : findChildren<QWidget*>())
        w->setCursor(cursor);
}

void Form1::Form_MouseMove() {
    // The hourglass is left alone so that moving the mouse does not undo the busy pointer of a
    // running command; the Arrow test skips a needless setPointer.
    if (m_ui->pointer() != Ui::Hourglass && m_ui->pointer() != Ui::Arrow)
        m_ui->setPointer(Ui::Arrow);
}

void Form1::ButtonMouseMove() {
    // As with the window, the hourglass stays; over a button the hand replaces any other pointer.
    if (m_ui->pointer() != Ui::Hourglass && m_ui->pointer() != Ui::Custom)
        m_ui->setPointer(Ui::Custom);
}

void Form1::ListOrFrameMouseMove() {
    // Lists and frames behave as the window's background does.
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
        // Double clicks arrive at each tree view's viewport, not at the view itself.
        if (watched == ListView1->viewport())
            ListView1_DblClick();
        else if (watched == ListView3->viewport())
            ListView3_DblClick();
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // 46 is the Delete key's code; no other key has a command (and "." shares Qt's code 46).
        const int code = key->key() == Qt::Key_Delete ? 46 : 0;
        // Key presses are watched on the views themselves; every key but Delete reaches the
        // handlers as 0.
        if (watched == ListView1)
            ListView1_KeyDown(code);
        else if (watched == ListView3)
            ListView3_KeyDown(code);
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // The drag's result is returned as it stands, so a drag that handleDrag consumes never
        // reaches the base filter.
        return handleDrag(watched, event);
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool Form1::offersFiles(const QMimeData* data) {
    // Text, web addresses and the like are refused.
    if (!data || !data->hasUrls())
        return false;
    // An empty URL list is refused, and a single non-local URL refuses the whole drag.
    const QList<QUrl> urls = data->urls();
    return !urls.isEmpty() && std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

bool Form1::handleDrag(QObject* watched, QEvent* event) {
    const bool onFiles = watched == ListView1->viewport();
    const bool onFolders = watched == ListView3->viewport();
    // Only the two list viewports take drops; false lets Qt deliver the event as usual.
    if (!onFiles && !onFolders)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const bool accepted = onFiles ? ListView1_OLEDragOver(drop->mimeData()) : ListView3_OLEDragOver(drop->mimeData());
    // A refused drag is consumed with no drop action, so the pointer shows that it cannot drop.
    if (!accepted) {
        drop->setDropAction(Qt::IgnoreAction);
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    // DragEnter and DragMove only accept; the paths are collected and handed on only at the Drop.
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

} // namespace quillory
