#pragma once

#include <QByteArray>

namespace quillory {

/// Why the batch mode's output could not be written, as an errno value (0 when it can be): a
/// missing or unwritable folder, a folder in its place, a file that may not be replaced. Only
/// looks: nothing is created, and a device or FIFO is not opened.
int OutputProblem(const QByteArray& path);

} // namespace quillory
