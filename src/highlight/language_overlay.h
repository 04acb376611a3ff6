#pragma once

#include <QByteArrayView>
#include <QString>

namespace quillory {

/// What we know better than Source-highlight's own map: a language for a file name (the base name
/// of one of its .lang files, "nohilite" for plain text), or an empty string when we have no
/// opinion and its map should be asked.
QString OverlayLanguageForName(const QString& fileName);

/// The language a first line announces: "#!" with an interpreter (also through env) or "<?xml".
/// Empty when the line says nothing we know.
QString OverlayLanguageForFirstLine(QByteArrayView firstLine);

/// The interpreter a "#!" line runs, without its folder and version ("python" for
/// "#!/usr/bin/env python3.11"); empty when the line is no "#!" line.
QString ShebangInterpreter(QByteArrayView firstLine);

} // namespace quillory
