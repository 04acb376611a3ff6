// One combined-list rebuild of a folder tree, as the window runs it: the folder entry walked with
// the real file system and a yield that runs the event loop. Prints the entry count and the time
// of the rebuild alone; time the whole process from outside (bench/rebuild.sh).
// usage: rebuild_bench TREE [FILTER]
#include "filelist/entry_list.h"
#include "folders/combined_list.h"
#include "platform/desktop_shell.h"
#include "platform/office_stand_in.h"
#include "platform/posix_file_system.h"
#include "platform/rtf_document.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "shell/workspace.h"

#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

namespace {

class BenchUi : public Ui {
public:
    Answer messageBox(const QString& text, const QString&, Buttons, Icon) override {
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
        return Answer::Ok;
    }
    QString prompt(const QString&, const QString&, const QString&) override { return {}; }
    QString openFiles(const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&) override { return {}; }
    QString browseFolder(const QString&, const QString&) override { return {}; }
    void yield() override { QCoreApplication::processEvents(); }
    int pointer() const override { return m_pointer; }
    void setPointer(int pointer) override { m_pointer = pointer; }
    void setProgress(double) override {}
    void setProgressText(const QString&) override {}

private:
    int m_pointer = Arrow;
};

class NoSettings : public SettingsStore {
public:
    QString read(const QString&, const QString& fallback) override { return fallback; }
    void write(const QString&, const QString&) override {}
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: rebuild_bench TREE [FILTER]\n", stderr);
        return 2;
    }
    BenchUi ui;
    NoSettings settings;
    PosixFileSystem fs;
    DesktopShell shell;
    OfficeStandIn office;
    RtfDocument richText;
    EntryList files, folders, combined;
    Workspace ws(Platform{ui, settings, fs, shell, office, richText}, files, folders, combined);
    ws.rebuild = [&ws] { RebuildCombinedList(ws); };
    if (argc > 2)
        ws.filterText = QString::fromLocal8Bit(argv[2]);
    folders.append(QFile::decodeName(argv[1]) + u'/');

    QElapsedTimer clock;
    clock.start();
    CorrelateListviewsWrapper(ws);
    std::printf("%d entries, rebuild %.3f s\n", combined.count(), clock.nsecsElapsed() / 1e9);
    return 0;
}
