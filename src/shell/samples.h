#pragma once

#include <QString>

class Workspace;
class EntryList;

/// Records the sample files present now in the setting "Snapshot", scrambled.
void RecordSampleSnapshot(Workspace& ws);
