#pragma once

#include "core/walk_selection.h"

#include <functional>

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace quillory {

class SettingsStore;

/// Shows a dialog until a person closes it; its exec() where the caller has nothing else.
using ShowDialog = std::function<void(QDialog& dialog)>;
/// Tells a person why what they typed cannot be used.
using Warn = std::function<void(const QString& text)>;

/// The walk options the window keeps from one run to the next: the patterns left out, binary files
/// skipped and the size limit. The extensions stay as they are. A stored size the program would not
/// have written reads as no limit.
void ReadWalkOptions(SettingsStore& settings, WalkSelection& selection);
QString StoredExcludePatterns(const QStringList& patterns);
QString StoredMaxFileSize(qint64 maxSize);

/// The "Exclude" dialog, one pattern a line. OK with a pattern that cannot be used warns and keeps
/// the dialog; otherwise `patterns` takes the lines, blank ones dropped. False on cancel.
bool EditExcludePatterns(QWidget* parent, QStringList& patterns, const Warn& warn, const ShowDialog& show);

/// The "Maximum File Size" dialog: a size such as "2M", nothing for no limit (-1). OK with a text
/// that is not a size warns and keeps the dialog. False on cancel.
bool EditMaxFileSize(QWidget* parent, qint64& maxSize, const Warn& warn, const ShowDialog& show);

/// The menu item's text, the limit in it when one is set: "Maximum File Size (2 MB)...".
QString MaxFileSizeItemText(qint64 maxSize);

} // namespace quillory
