#pragma once

#include <QByteArrayView>
#include <QString>

namespace quillory {

// What the printed and Markdown listings share about a file's contents: when a file counts as
// binary, and the note listed in place of its bytes.

/// How many bytes at the start of a file decide whether it is listed as text.
constexpr qsizetype BinaryProbeSize = 8192;

/// Whether a file starting with `firstBytes` is binary: a NUL byte among its first BinaryProbeSize
/// bytes. Bytes past that are not looked at.
bool LooksBinary(QByteArrayView firstBytes);

/// The note listed in place of a binary file's bytes: "(binary file, N bytes)", N in plain digits.
QString BinaryFileNote(qint64 size);

} // namespace quillory
