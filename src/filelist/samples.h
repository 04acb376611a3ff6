#pragma once

#include <QString>

namespace quillory {

class Ui;
class Workspace;
class EntryList;

/// The key the sample snapshot is scrambled with.
inline const QString SnapshotKey = QStringLiteral("quintark");

/// Records the sample files present now in the setting "Snapshot", scrambled.
void RecordSampleSnapshot(Workspace& ws);

/// Adds the recorded samples that still exist and are not yet in `list`, then offers to open the
/// samples folder.
void LoadSampleFiles(Workspace& ws, EntryList& list);

/// True when an entry of `list` has exactly `text` (letter case counts).
bool ListHasText(const EntryList& list, const QString& text);

/// Adds the key's windows-1252 codes to the text's, wrapping past 255 by 255. Characters that
/// windows-1252 cannot hold pass through unchanged (see the source). Yields once per character.
QString ScrambleText(Ui& ui, const QString& text, const QString& key);

/// The inverse of ScrambleText with the same key.
QString UnscrambleText(Ui& ui, const QString& text, const QString& key);

} // namespace quillory
