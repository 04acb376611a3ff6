#include "export/listing_contents.h"

namespace quillory {

bool LooksBinary(QByteArrayView firstBytes) {
    return firstBytes.first(qMin(firstBytes.size(), BinaryProbeSize)).contains('\0');
}

QString BinaryFileNote(qint64 size) {
    return QStringLiteral("(binary file, ") + QString::number(size) + QStringLiteral(" bytes)");
}

} // namespace quillory
