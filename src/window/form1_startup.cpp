#include "core/error_trap.h"
#include "filelist/samples.h"
#include "folders/combined_list.h"
#include "folders/folder_list.h"
#include "platform/app_error.h"
#include "platform/file_system.h"
#include "platform/settings_store.h"
#include "platform/shell.h"
#include "window/form1.h"
#include "window/selection_options.h"

#include <cmath>
#include <cstdlib>

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QImageReader>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QTreeView>

namespace quillory {

// Start-up and closing.

namespace {

const QString FullName = QStringLiteral("Quillory");

// A stored option code is decimal text; anything that is not a number fails as a type mismatch.
int optionCode(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw AppError(QStringLiteral("Type mismatch"), AppError::TypeMismatch);
    return value == std::trunc(value) && std::abs(value) < 1e9 ? static_cast<int>(value) : -1; // "2.4" is not 2
}

} // namespace

void Form1::Form_Load() {
    m_loading = true;
    Trap trap(m_ws->errorBox(), ErrorLocation(QStringLiteral("Form1"), QStringLiteral("Form_Load")));
    trap(100, [&] { ApplySkin(); });
    trap(102, [&] { setWindowTitle(FullName); });
    trap(104, [&] { setWindowIcon(QIcon(QStringLiteral(":/quillory.png"))); });
    trap(106, [&] { SetApplicationTitle(); });
    trap(108, [&] { LoadHandPointer(); });
    trap(110, [&] { OpenWebSiteAtRandom(); });
    if (trap.when(112, [&] { return ReadSetting(m_ws->settings, Keys::Snapshot).isEmpty(); }))
        trap(114, [&] { RecordSampleSnapshot(*m_ws); });
    trap(116, [&] { SetUpColumns(); });
    if (trap.when(118, [&] { return optionCode(ReadSetting(m_ws->settings, Keys::Option)) == 2; })) {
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
    if (trap.when(124, [&] { return optionCode(ReadSetting(m_ws->settings, Keys::Option1)) == 4; })) {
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
        const QString filter = ReadSetting(m_ws->settings, Keys::Text1);
        if (Text1->text() == filter)
            Text1_Change(); // the box already shows it; store it again all the same
        else
            Text1->setText(filter);
        rethrowLoadFailure();
    });
    // Before the folders are read, so their first walk already leaves out what was chosen.
    trap(131, [&] {
        ReadWalkOptions(m_ws->settings, m_ws->selection);
        m_ws->treeSelected = ReadSetting(m_ws->settings, Keys::ListingTree) == QStringLiteral("1");
        showWalkOptions();
    });
    trap(132, [&] {
        RestoreFolderList(*m_ws);
        if (folderEntries.count() > 0)
            RebuildOnceShown();
    });
    // The size the person left the window at; none stored, the designed size.
    trap(134, [&] {
        const QByteArray geometry =
            QByteArray::fromBase64(ReadSetting(m_ws->settings, Keys::WindowGeometry).toLatin1());
        if (!geometry.isEmpty())
            window()->restoreGeometry(geometry);
    });
    syncOptions();
    m_loading = false;
}

void Form1::RebuildOnceShown() {
    // After the window is up, so it shows while the folders are read; a rebuild that a command
    // (the items of the command line) runs first covers it.
    m_rebuildAfterLoad = true;
    QTimer::singleShot(0, this, [this] {
        if (std::exchange(m_rebuildAfterLoad, false))
            CorrelateListviewsWrapper(*m_ws);
    });
}

void Form1::ApplySkin() {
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
    QFile file(skin);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The skin ") + skin + QStringLiteral(" could not be read: ") +
                       file.errorString());
    setStyleSheet(QString::fromUtf8(file.readAll()));
}

void Form1::SetApplicationTitle() {
    m_ws->appTitle = ApplicationTitleFor(windowTitle().isEmpty() ? FullName : windowTitle());
    QCoreApplication::setApplicationName(m_ws->appTitle);
}

void Form1::LoadHandPointer() {
    const QString path = m_ws->programFolder + QStringLiteral("/HAND-M.CUR");
    if (!m_ws->fs.lastModifiedKnown(path))
        return;
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        throw AppError(QStringLiteral("Invalid picture: ") + reader.errorString(), AppError::InvalidPicture);
    // A .cur file keeps the hot spot of its first image in the directory entry.
    int hotX = 0;
    int hotY = 0;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray head = file.read(14);
        if (head.size() == 14 && head[2] == 2) {
            hotX = static_cast<uchar>(head[10]) | (static_cast<uchar>(head[11]) << 8);
            hotY = static_cast<uchar>(head[12]) | (static_cast<uchar>(head[13]) << 8);
        }
    }
    m_handCursor = QCursor(QPixmap::fromImage(image), hotX, hotY);
    m_customPointerLoaded = true;
}

void Form1::OpenWebSiteAtRandom() {
    const int drawn = static_cast<int>(std::floor(m_services.random() * 100)) + 1;
    if (drawn == 7)
        m_ws->shell.openUrl(ReadSetting(m_ws->settings, Keys::WebSite));
}

void Form1::SetUpColumns() {
    fileEntries.setHeaders({QStringLiteral("File(s)")});
    ListView1->header()->resizeSection(0, px(7000));
    folderEntries.setHeaders({QStringLiteral("Folder(s):"), QString()});
    ListView3->header()->resizeSection(0, px(6800));
    ListView3->header()->setMinimumSectionSize(1);
    ListView3->header()->resizeSection(1, 1);
}

void Form1::Form_QueryUnload() {
    Trap trap(m_ws->errorBox(), ErrorLocation(QStringLiteral("Form1"), QStringLiteral("Form_QueryUnload")));
    QString stored;
    trap(100, [&] {
        for (const QString& entry : folderEntries.texts())
            stored += entry + u';';
    });
    // With the window's size: a store that cannot be written is reported once.
    trap(102, [&] {
        m_ws->settings.write(Keys::ListView3, stored);
        m_ws->settings.write(Keys::WindowGeometry, QString::fromLatin1(window()->saveGeometry().toBase64()));
    });
}

void Form1::Form_Unload() {
    // A command still running from a yield would go on behind a closed window: the program ends at
    // once, its settings already written. (An export ends first: the close waits for it.)
    const bool commandRunning = m_ws->busy() || m_ws->exporting || m_ws->combinedListBusy();
    if (commandRunning) {
        if (m_services.exitProcess)
            m_services.exitProcess(0);
        else
            std::_Exit(0);
        return;
    }
    QCoreApplication::quit();
}

bool Form1::DeferCloseUntilExportEnds() {
    if (!m_ws->exporting)
        return false;
    // No box at the end: the person asked to leave.
    m_ws->exportStop = Workspace::ExportStop::Close;
    m_closeAfterExport = true;
    return true;
}

void Form1::closeEvent(QCloseEvent* event) {
    Form_QueryUnload();
    if (DeferCloseUntilExportEnds()) {
        event->ignore();
        return;
    }
    event->accept();
    Form_Unload();
}

} // namespace quillory
