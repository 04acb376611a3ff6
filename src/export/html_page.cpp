/*
 * Builds the parts of an HTML listing page that do not depend on the files: the head with its
 * Content-Security-Policy, style and escaped title, the closing script, the table of contents, and
 * the class names of highlighted runs. The policy names the script by its SHA-256 hash, so the
 * script that HtmlPageEnd writes must be byte for byte what ScriptHash hashed, or the browser will
 * not run it. The highlight rules use the same class names that HtmlKindClass gives the runs, with
 * a lighter copy for the dark colour scheme.
 */
#include "export/html_page.h"

#include "export/html_text.h"
#include "highlight/highlight_palette.h"
#include "platform/folder_nesting.h"

#include <vector>

#include <QCryptographicHash>

namespace quillory {

namespace {

// A filter box over the table of contents, added by the script itself: without script the page
// reads the same, without the box. Nothing from the files is in it.
const QString Script =
    QStringLiteral("(function () {\n"
                   "  var nav = document.getElementById('contents');\n"
                   "  if (!nav) return;\n"
                   "  var box = document.createElement('input');\n"
                   "  box.type = 'search';\n"
                   "  box.placeholder = 'Filter files';\n"
                   "  box.setAttribute('aria-label', 'Filter files');\n"
                   "  nav.insertBefore(box, nav.querySelector('ul'));\n"
                   "  box.addEventListener('input', function () {\n"
                   "    var text = box.value.toLowerCase();\n"
                   "    nav.querySelectorAll('li.file').forEach(function (item) {\n"
                   "      item.hidden = text !== '' && item.textContent.toLowerCase().indexOf(text) < 0;\n"
                   "    });\n"
                   "  });\n"
                   "})();\n");

// The body is a flex column, so the negative order values show the header, tree and table of
// contents above the files even though they are written after them. The .l counter numbers each
// span that a numbered line gets, and user-select keeps those numbers out of a copy.
const char* const Style = R"(:root { color-scheme: light dark; --fg: #1a1a1a; --bg: #ffffff; --muted: #6b6b6b;
  --rule: #cccccc; --code: #f5f5f5; --link: #0b57a4; }
@media (prefers-color-scheme: dark) {
  :root { --fg: #e4e4e4; --bg: #1a1a1a; --muted: #9a9a9a; --rule: #444444; --code: #242424;
    --link: #8ab4f8; }
}
body { font: 15px/1.45 system-ui, sans-serif; color: var(--fg); background: var(--bg);
  margin: 0 auto; max-width: 130ch; padding: 1em 2em; display: flex; flex-direction: column; }
body > header { order: -3; }
body > pre.tree { order: -2; }
body > nav { order: -1; }
a { color: var(--link); }
h1 { font-size: 1.4em; overflow-wrap: anywhere; }
section > h2, ul.names li, nav li { font-family: ui-monospace, "DejaVu Sans Mono", monospace; }
section > h2 { font-size: 1em; border-bottom: 1px solid var(--rule); padding-bottom: .2em;
  margin: 1.8em 0 .5em; overflow-wrap: anywhere; }
pre { font: 13px/1.35 ui-monospace, "DejaVu Sans Mono", monospace; tab-size: 8;
  background: var(--code); padding: .6em .8em; overflow-x: auto; }
nav ul { list-style: none; margin: 0; padding-left: 1.4em; }
nav > ul { padding-left: 0; }
nav li { overflow-wrap: anywhere; }
nav input { display: block; margin: .4em 0 .8em; width: 30ch; font: inherit; }
.note { font-style: italic; color: var(--muted); }
pre.numbered { counter-reset: line; }
pre.numbered .l { counter-increment: line; }
pre.numbered .l::before { content: counter(line); display: inline-block; min-width: 5ch;
  margin-right: 1.5ch; text-align: right; color: var(--muted); user-select: none; }
@media print {
  body { max-width: none; padding: 0; }
  pre { white-space: pre-wrap; overflow-wrap: anywhere; background: none; padding: 0; }
  nav input { display: none; }
}
)";

QString Rgb(HighlightRgb c) {
    // Each channel becomes two lowercase hex digits, padded with zero: red 10, green 200 and blue
    // 255 give #0ac8ff.
    return QStringLiteral("#%1%2%3")
        .arg(c.red, 2, 16, QLatin1Char('0'))
        .arg(c.green, 2, 16, QLatin1Char('0'))
        .arg(c.blue, 2, 16, QLatin1Char('0'));
}

// The print palette on a light page; halfway to white on a dark one, where the dark inks would
// not read.
QString HighlightStyle() {
    QString light;
    QString dark;
    // Kind 0 gets no rule; every kind from 1 to HighlightKindCount - 1 gets one rule in each
    // palette.
    for (int k = 1; k < HighlightKindCount; ++k) {
        const auto kind = static_cast<HighlightKind>(k);
        const HighlightRgb c = HighlightColour(kind);
        // Moves a channel halfway to 255, rounding down: 0 becomes 127, 100 becomes 177, and 255
        // stays 255.
        const auto lift = [](quint8 v) { return static_cast<quint8>(v + (255 - v) / 2); };
        const QString selector = QStringLiteral("pre .") + HtmlKindClass(kind);
        light += selector + QStringLiteral(" { color: ") + Rgb(c) + QStringLiteral("; }\n");
        dark += QStringLiteral("  ") + selector + QStringLiteral(" { color: ") +
                Rgb({lift(c.red), lift(c.green), lift(c.blue)}) + QStringLiteral("; }\n");
    }
    // The dark rules come after the light ones inside a prefers-color-scheme block, and since
    // their selectors are the same, the later rules win under a dark scheme.
    return light + QStringLiteral("@media (prefers-color-scheme: dark) {\n") + dark + QStringLiteral("}\n");
}

QString ScriptHash() {
    // Hashes the exact UTF-8 bytes of Script and encodes the result in base64, the form that a CSP
    // sha256 source takes.
    return QString::fromLatin1(QCryptographicHash::hash(Script.toUtf8(), QCryptographicHash::Sha256).toBase64());
}

// Links to the section id "f" plus the index, as the sections are named. HtmlText escapes the
// shown name, and bdi isolates its text direction.
void AppendContentsFile(QString& out, int index, const QString& shown) {
    out += QStringLiteral("<li class=\"file\"><a href=\"#f") + QString::number(index) + QStringLiteral("\"><bdi>") +
           HtmlText(shown) + QStringLiteral("</bdi></a></li>\n");
}

// Depth is bounded by the length of a path.
void AppendContentsItems(QString& out, const std::vector<FolderNode>& nodes, const QList<HtmlContentsEntry>& entries,
                         QChar separator) {
    // A file links through the index of the entry that node.first points to. A folder opens a
    // nested list headed by its name and a trailing separator, and its children are added by
    // recursion.
    for (const FolderNode& node : nodes) {
        if (!node.folder) {
            AppendContentsFile(out, entries[node.first].index, node.name);
            continue;
        }
        out += QStringLiteral("<li class=\"folder\"><bdi>") + HtmlText(node.name) + QStringLiteral("</bdi>") +
               separator + QStringLiteral("\n<ul>\n");
        AppendContentsItems(out, node.children, entries, separator);
        out += QStringLiteral("</ul></li>\n");
    }
}

} // namespace

QString HtmlKindClass(HighlightKind kind) {
    switch (kind) {
    case HighlightKind::Plain:
        // Plain text gets no class, so no span is written around it.
        return {};
    case HighlightKind::Keyword:
        return QStringLiteral("kw");
    case HighlightKind::Type:
        return QStringLiteral("ty");
    case HighlightKind::String:
        return QStringLiteral("st");
    case HighlightKind::Comment:
        return QStringLiteral("co");
    case HighlightKind::Number:
        return QStringLiteral("nu");
    case HighlightKind::Preprocessor:
        return QStringLiteral("pp");
    case HighlightKind::Other:
        return QStringLiteral("ot");
    }
    // Reached only for a value outside the listed kinds, which is then rendered unstyled.
    return {};
}

QString HtmlPageStart(const QString& title, const ListingOptions& options) {
    QString style = QString::fromUtf8(Style);
    if (options.highlight)
        style += HighlightStyle();
    if (options.pagePerFile)
        style += QStringLiteral("@media print { section.file { break-before: page; } }\n");
    // A width other than the ListingOptions default adds a later tab-size rule, which overrides
    // the one in the base style.
    if (options.tabWidth != ListingOptions().tabWidth)
        style += QStringLiteral("pre { tab-size: ") + QString::number(options.tabWidth) + QStringLiteral("; }\n");
    // default-src 'none' blocks every load; the policy allows only inline styles and the one
    // script whose hash matches.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                          "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                          "style-src 'unsafe-inline'; script-src 'sha256-") +
           ScriptHash() +
           QStringLiteral("'\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                          "<meta name=\"generator\" content=\"Quillory\">\n<title>") +
           HtmlText(title) + QStringLiteral("</title>\n<style>\n") + style +
           QStringLiteral("</style>\n</head>\n<body>\n");
}

QString HtmlPageEnd() {
    return QStringLiteral("<script>") + Script + QStringLiteral("</script>\n</body>\n</html>\n");
}

QString HtmlContents(const QList<HtmlContentsEntry>& entries, bool nested, QChar separator) {
    QString out = QStringLiteral("<nav id=\"contents\">\n<h2>Contents</h2>\n<ul>\n");
    // node.first indexes back into entries, so the paths are gathered in the same order as
    // entries.
    if (nested) {
        QStringList paths;
        paths.reserve(entries.size());
        for (const HtmlContentsEntry& entry : entries)
            paths << entry.path;
        AppendContentsItems(out, NestByFolder(paths, separator).top, entries, separator);
    } else {
        for (const HtmlContentsEntry& entry : entries)
            AppendContentsFile(out, entry.index, entry.displayName);
    }
    return out + QStringLiteral("</ul>\n</nav>\n");
}

} // namespace quillory
