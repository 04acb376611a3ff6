#pragma once

namespace quillory {

/// True when the arguments ask for the batch mode (an export without a window).
bool IsBatchInvocation(int argc, char* argv[]);

/// Runs the batch mode and returns the process's exit status.
int RunBatch(int argc, char* argv[]);

} // namespace quillory
