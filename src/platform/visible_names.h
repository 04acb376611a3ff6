#pragma once

#include <QString>
#include <QStringView>

namespace quillory {

/// Whether `c` changes how the text around it reads while showing nothing of its own, so that a
/// name holding it can pose as another ("invoice" U+202E "gnp.exe" reads "invoiceexe.png"): the
/// bidirectional controls (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) and the
/// invisible format characters (U+00AD, U+180E, U+200B, U+2060 to U+2064, U+206A to U+206F, U+FEFF,
/// U+FFF9 to U+FFFB, U+1BCA0 to U+1BCA3, U+E0001). The joiners U+200C and U+200D, which scripts
/// and emoji need, and the tags of flag sequences are not among them.
bool IsDeceptiveFormat(char32_t c);

/// A name with every deceptive character shown as its code point, "<U+202E>", so that it reads
/// as what it is; other characters stay as they are. Used wherever a listing or a message shows a
/// name (never on a file's contents).
QString VisibleName(QStringView name);

/// A name for a terminal line or a printed heading: C0 controls become their control pictures (ESC "␛", BEL "␇", line
/// feed "␊"), DEL "␡" and C1 controls U+FFFD, so no name can move the cursor or retitle the window;
/// characters that could make a name pose as another show as VisibleName shows them.
QString WithVisibleControls(const QString& line);

} // namespace quillory
