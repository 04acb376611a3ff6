/*
 * Picks a Source-highlight language name from a file's name or its first line, using three fixed
 * tables that override or fill in Source-highlight's own map. OverlayLanguageForName lowers the
 * base name, then tries whole names, then the "dockerfile." and "makefile." prefixes, then the
 * extension. OverlayLanguageForFirstLine drops a UTF-8 byte order mark, recognises "<?xml", and
 * otherwise looks up the interpreter that ShebangInterpreter takes from a "#!" line. Each table is
 * built once, on first use, and a miss gives an empty string.
 */
#include "highlight/language_overlay.h"

#include <cctype>

#include <QHash>
#include <QList>

namespace quillory {

namespace {

// Where Source-highlight's map is wrong or silent. It ships no TypeScript, YAML, TOML, CMake,
// Kotlin, Swift or PowerShell definition: each gets the shipped one whose comments, strings and
// numbers match, which is what a printed listing mostly shows.
const QHash<QString, QString>& ExtensionLanguages() {
    // Keys are extensions without the dot and in lower case, as Extension returns them from a
    // lowered name. "nohilite" keeps Markdown plain instead of leaving it to the shipped map.
    static const QHash<QString, QString> map{
        {QStringLiteral("pl"), QStringLiteral("perl")}, // Source-highlight says prolog; Perl is far more common
        {QStringLiteral("pm"), QStringLiteral("perl")},
        {QStringLiteral("t"), QStringLiteral("perl")},
        {QStringLiteral("ts"), QStringLiteral("javascript")},
        {QStringLiteral("tsx"), QStringLiteral("javascript")},
        {QStringLiteral("mts"), QStringLiteral("javascript")},
        {QStringLiteral("cts"), QStringLiteral("javascript")},
        {QStringLiteral("jsx"), QStringLiteral("javascript")},
        {QStringLiteral("mjs"), QStringLiteral("javascript")},
        {QStringLiteral("cjs"), QStringLiteral("javascript")},
        {QStringLiteral("yaml"), QStringLiteral("conf")},
        {QStringLiteral("yml"), QStringLiteral("conf")},
        {QStringLiteral("toml"), QStringLiteral("desktop")}, // [sections] and key = value, as in an ini file
        {QStringLiteral("cfg"), QStringLiteral("conf")},
        {QStringLiteral("cmake"), QStringLiteral("conf")}, // # comments, strings and ${VARIABLES}
        {QStringLiteral("dockerfile"), QStringLiteral("sh")},
        {QStringLiteral("kt"), QStringLiteral("scala")},
        {QStringLiteral("kts"), QStringLiteral("scala")},
        {QStringLiteral("swift"), QStringLiteral("scala")},
        {QStringLiteral("ps1"), QStringLiteral("sh")}, // # comments, $variables, both kinds of quotes
        {QStringLiteral("psm1"), QStringLiteral("sh")},
        {QStringLiteral("psd1"), QStringLiteral("sh")},
        {QStringLiteral("cmd"), QStringLiteral("bat")},
        {QStringLiteral("vb"), QStringLiteral("vbscript")},
        {QStringLiteral("bas"), QStringLiteral("vbscript")},
        {QStringLiteral("mk"), QStringLiteral("makefile")},
        {QStringLiteral("bashrc"), QStringLiteral("sh")},
        {QStringLiteral("profile"), QStringLiteral("sh")},
        {QStringLiteral("zshrc"), QStringLiteral("zsh")},
        {QStringLiteral("xsd"), QStringLiteral("xml")},
        {QStringLiteral("xsl"), QStringLiteral("xml")},
        {QStringLiteral("xslt"), QStringLiteral("xml")},
        {QStringLiteral("svg"), QStringLiteral("xml")},
        {QStringLiteral("xaml"), QStringLiteral("xml")},
        {QStringLiteral("plist"), QStringLiteral("xml")},
        {QStringLiteral("csproj"), QStringLiteral("xml")},
        {QStringLiteral("vcxproj"), QStringLiteral("xml")},
        {QStringLiteral("props"), QStringLiteral("xml")},
        {QStringLiteral("targets"), QStringLiteral("xml")},
        {QStringLiteral("resx"), QStringLiteral("xml")},
        {QStringLiteral("md"), QStringLiteral("nohilite")},
        {QStringLiteral("markdown"), QStringLiteral("nohilite")},
    };
    return map;
}

// Whole names, lower case, that say more than their extension.
const QHash<QString, QString>& NameLanguages() {
    // Keys must be lower case, because OverlayLanguageForName lowers the name before the lookup,
    // so "CMakeLists.txt" matches "cmakelists.txt".
    static const QHash<QString, QString> map{
        {QStringLiteral("cmakelists.txt"), QStringLiteral("conf")},
        {QStringLiteral("dockerfile"), QStringLiteral("sh")},
        {QStringLiteral("containerfile"), QStringLiteral("sh")},
        {QStringLiteral("makefile"), QStringLiteral("makefile")},
        {QStringLiteral("gnumakefile"), QStringLiteral("makefile")},
        {QStringLiteral("meson.build"), QStringLiteral("python")}, // Python-like calls, # comments, '' strings
    };
    return map;
}

// Interpreters of "#!" lines, without version, and the languages of what they run.
const QHash<QString, QString>& InterpreterLanguages() {
    // Keys are what ShebangInterpreter returns: lower case, with no folder and no trailing digits
    // or dots. So "python3.11" finds "python" here.
    static const QHash<QString, QString> map{
        {QStringLiteral("python"), QStringLiteral("python")},
        {QStringLiteral("perl"), QStringLiteral("perl")},
        {QStringLiteral("ruby"), QStringLiteral("ruby")},
        {QStringLiteral("sh"), QStringLiteral("sh")},
        {QStringLiteral("bash"), QStringLiteral("sh")},
        {QStringLiteral("dash"), QStringLiteral("sh")},
        {QStringLiteral("ash"), QStringLiteral("sh")},
        {QStringLiteral("ksh"), QStringLiteral("sh")},
        {QStringLiteral("mksh"), QStringLiteral("sh")},
        {QStringLiteral("csh"), QStringLiteral("sh")},
        {QStringLiteral("tcsh"), QStringLiteral("sh")},
        {QStringLiteral("zsh"), QStringLiteral("zsh")},
        {QStringLiteral("node"), QStringLiteral("javascript")},
        {QStringLiteral("nodejs"), QStringLiteral("javascript")},
        {QStringLiteral("deno"), QStringLiteral("javascript")},
        {QStringLiteral("lua"), QStringLiteral("lua")},
        {QStringLiteral("luajit"), QStringLiteral("lua")},
        {QStringLiteral("php"), QStringLiteral("php")},
        {QStringLiteral("tclsh"), QStringLiteral("tcl")},
        {QStringLiteral("wish"), QStringLiteral("tcl")},
        {QStringLiteral("awk"), QStringLiteral("awk")},
        {QStringLiteral("gawk"), QStringLiteral("awk")},
        {QStringLiteral("mawk"), QStringLiteral("awk")},
        {QStringLiteral("nawk"), QStringLiteral("awk")},
        {QStringLiteral("make"), QStringLiteral("makefile")},
        {QStringLiteral("pwsh"), QStringLiteral("sh")},
        {QStringLiteral("groovy"), QStringLiteral("groovy")},
        {QStringLiteral("scala"), QStringLiteral("scala")},
        {QStringLiteral("rscript"), QStringLiteral("r")},
        {QStringLiteral("escript"), QStringLiteral("erlang")},
        {QStringLiteral("guile"), QStringLiteral("scheme")},
        {QStringLiteral("runhaskell"), QStringLiteral("haskell")},
    };
    return map;
}

// Everything after the last dot: "archive.tar.gz" gives "gz", ".bashrc" gives "bashrc" (mapped to
// sh), and a name with no dot gives an empty string.
QString Extension(const QString& lowerName) {
    const qsizetype dot = lowerName.lastIndexOf(u'.');
    return dot < 0 ? QString() : lowerName.mid(dot + 1);
}

} // namespace

QString OverlayLanguageForName(const QString& fileName) {
    // Only the part after the last '/' counts, so folders never decide the language.
    const QString name = fileName.section(u'/', -1).toLower();
    if (const auto it = NameLanguages().constFind(name); it != NameLanguages().cend())
        return *it;
    // Checked before the extension, since "Dockerfile.dev" would otherwise be looked up by "dev".
    // The first letter alone tells the two prefixes apart.
    if (name.startsWith(QStringLiteral("dockerfile.")) || name.startsWith(QStringLiteral("makefile.")))
        return name.startsWith(u'd') ? QStringLiteral("sh") : QStringLiteral("makefile");
    const QString extension = Extension(name);
    // A name with no dot, or ending in one, has an empty extension and gets no opinion.
    if (const auto it = ExtensionLanguages().constFind(extension);
        !extension.isEmpty() && it != ExtensionLanguages().cend())
        return *it;
    return {};
}

QString ShebangInterpreter(QByteArrayView firstLine) {
    if (!firstLine.startsWith("#!"))
        return {};
    // simplified() trims the line and collapses each run of whitespace to one space, so the split
    // gives no empty words: "#!  /usr/bin/env   python3" gives "/usr/bin/env" and "python3".
    const QList<QByteArray> words = firstLine.sliced(2).toByteArray().simplified().split(' ');
    qsizetype at = 0;
    // value() gives an empty array past the end. A word with no slash makes lastIndexOf return -1,
    // so mid starts at 0 and the word is kept whole: "#!/bin/sh" gives "sh".
    QByteArray program = words.value(at).mid(words.value(at).lastIndexOf('/') + 1);
    if (program == "env") {
        // "env -S python3 -u", "env LANG=C perl": the first word that is neither option nor setting
        for (++at; at < words.size() && (words[at].startsWith('-') || words[at].contains('=')); ++at) {
        }
        program = words.value(at).mid(words.value(at).lastIndexOf('/') + 1);
    }
    // python3, python3.11, perl5.36: the version does not change the language
    qsizetype end = program.size();
    // "python3.11" loses "1", "1", ".", "3" and ends as "python". A name made only of digits ends
    // up empty. The unsigned char cast keeps high bytes from reaching std::isdigit as negative
    // values.
    while (end > 0 && (std::isdigit(static_cast<unsigned char>(program[end - 1])) != 0 || program[end - 1] == '.'))
        --end;
    // fromLatin1 maps each byte to one character, so any bytes convert. Lowering lets "Rscript"
    // match "rscript".
    return QString::fromLatin1(program.left(end)).toLower();
}

QString OverlayLanguageForFirstLine(QByteArrayView firstLine) {
    // Dropped so that a "#!" or "<?xml" right after the mark is still seen.
    if (firstLine.startsWith("\xEF\xBB\xBF")) // a UTF-8 byte order mark before the text
        firstLine = firstLine.sliced(3);
    if (firstLine.startsWith("<?xml"))
        return QStringLiteral("xml");
    const QString interpreter = ShebangInterpreter(firstLine);
    if (interpreter.isEmpty())
        return {};
    // An interpreter missing from the table gives an empty string, meaning no opinion, rather than
    // an unknown language name.
    return InterpreterLanguages().value(interpreter);
}

} // namespace quillory
