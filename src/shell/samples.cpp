/*
 * Defines RecordSampleSnapshot over the workspace declared in the samples header.
 */
#include "shell/samples.h"

#include "shell/workspace.h"

void RecordSampleSnapshot(Workspace&) {}
