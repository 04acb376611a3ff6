#pragma once

#include "core/entry_list.h"
#include "core/workspace.h"
#include "fakes.h"
#include "folders/combined_list.h"
#include "folders/folder_walker.h"
#include "formats/office_stand_in.h"
#include "formats/rtf_document.h"
#include "memory_file_system.h"
#include "scripted_ui.h"

#include <ostream>

using namespace quillory;

/// A workspace without a window over the in-memory file system, in the given path style.
struct WorkspaceFixture {
    explicit WorkspaceFixture(PathStyle style = PathStyle::Windows, FileSystem* realFs = nullptr)
        : fs(style == PathStyle::Windows ? u'\\' : u'/'),
          ws(Platform{ui, settings, realFs ? *realFs : fs, shell, office, richText}, files, folders, combined) {
        ws.pathStyle = style;
        ws.appTitle = QStringLiteral("Quillory");
        ws.rebuild = [this] { RebuildCombinedList(ws); };
    }

    ScriptedUi ui;
    FakeSettings settings;
    MemoryFileSystem fs;
    FakeShell shell;
    OfficeStandIn office;
    RtfDocument richText;
    EntryList files, folders, combined;
    Workspace ws;
};

// Makes gtest print QStrings as quoted text in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
