#pragma once

#include "bench_ui.h"
#include "formats/office_stand_in.h"
#include "formats/rtf_document.h"
#include "platform/desktop_shell.h"
#include "platform/memory_settings_store.h"
#include "platform/posix_file_system.h"
#include "window/form1.h"

using namespace quillory;

/// The real window on the real file system and writers, driven by a BenchUi, its settings held in
/// memory; loaded as at start-up.
struct BenchWindow {
    /// `showPreview` sees the print preview in place of its exec().
    explicit BenchWindow(const QString& programFolder, std::function<void(PrintPreviewDialog&)> showPreview = {})
        : form(Form1::Services{settings,
                               fs,
                               shell,
                               office,
                               richText,
                               &ui,
                               programFolder,
                               [] { return 0.5; },
                               {},
                               {},
                               {},
                               {},
                               std::move(showPreview)}) {
        form.Form_Load();
    }

    MemorySettingsStore settings;
    PosixFileSystem fs;
    DesktopShell shell;
    OfficeStandIn office;
    RtfDocument richText;
    BenchUi ui;
    Form1 form;
};
