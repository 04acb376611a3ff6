#include "export/listing_contents.h"

namespace quillory {

QString BinaryFileNote(qint64 size) {
    return QStringLiteral("(binary file, ") + QString::number(size) + QStringLiteral(" bytes)");
}

} // namespace quillory
