#pragma once

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Written files read back by the command-line readers people use: poppler's tools for PDF, cmark
// for Markdown, and every --export format's reader in ReadDocument.

/// Begins a printed row that continues a long line.
inline const QString ContinuedRowMark = QStringLiteral("\u21AA");

/// A tool's standard output; `input` goes to its standard input. A tool that is missing or fails
/// fails the test.
inline QString RunTool(const QString& tool, const QStringList& arguments, const QByteArray& input = {}) {
    if (QStandardPaths::findExecutable(tool).isEmpty()) {
        ADD_FAILURE() << tool.toStdString()
                      << " is needed to read the output back (Debian packages poppler-utils, cmark)";
        return {};
    }
    QProcess p;
    p.start(tool, arguments);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " could not read the output: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

/// The text of a PDF as pdftotext gives it: in reading order, or laid out as on the page; one page
/// (from 1) or all.
inline QString PdfText(const QString& pdf, bool layout = false, int page = 0) {
    QStringList args = {QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (layout)
        args << QStringLiteral("-layout");
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return RunTool(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-"));
}

/// The lines of contents a reader sees in order, without the entries' names and the page feet,
/// each long line joined again from its rows; `trimmed` also drops the blanks around each row.
inline QStringList PdfContentLines(const QString& plainText, const QStringList& names, bool trimmed) {
    static const QRegularExpression PageFoot(QStringLiteral("^Page \\d+( of \\d+)?$"));
    QStringList lines;
    for (QString row : plainText.split(u'\n')) {
        row.remove(u'\f');
        if (trimmed)
            row = row.trimmed();
        if (row.isEmpty() || names.contains(row) || PageFoot.match(row).hasMatch())
            continue;
        if (row.startsWith(ContinuedRowMark) && !lines.isEmpty())
            lines.last() += row.mid(ContinuedRowMark.size()).trimmed();
        else
            lines.append(row);
    }
    return lines;
}

/// The script behind ReadDocument: reads a document of one --export format back with the reader
/// people use and prints its text, or says on standard error why the reader refused it.
inline const char* const DocumentReaderScript = R"PY(
import html, html.parser, subprocess, sys

fmt, path = sys.argv[1], sys.argv[2]

def refuse(why):
    sys.stderr.write(why + "\n")
    sys.exit(1)

def run(*command):
    done = subprocess.run(command, capture_output=True)
    if done.returncode != 0:
        refuse(command[0] + " refused it: " + (done.stderr or done.stdout).decode("utf-8", "replace")[:500])
    return done.stdout

VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"}

# The page's own tags nest strictly, and every link inside the page has its target.
class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.ids, self.links, self.text, self.problems = [], set(), [], [], []
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a: self.ids.add(a["id"])
        if tag == "a" and (a.get("href") or "").startswith("#"): self.links.append(a["href"][1:])
        if tag not in VOID: self.stack.append(tag)
    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID: self.stack.pop()
    def handle_endtag(self, tag):
        if tag in VOID: return
        if not self.stack or self.stack[-1] != tag:
            self.problems.append("</%s> closes <%s>" % (tag, self.stack[-1] if self.stack else "nothing"))
        else:
            self.stack.pop()
    def handle_data(self, data):
        if not (set(self.stack) & {"script", "style"}): self.text.append(data)

def page(markup):
    p = Page()
    p.feed(markup)
    p.close()
    problems = p.problems + ["<%s> is never closed" % t for t in p.stack]
    problems += ["a link to #%s, which the page does not hold" % l for l in p.links if l not in p.ids]
    if problems: refuse("; ".join(problems[:5]))
    return "".join(p.text)

IGNORED = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "footer", "listtable", "generator"}

# Balanced braces, nothing after the last, and the text with its escapes decoded.
def rtf(data):
    s = data.decode("latin-1")
    if not s.startswith("{\\rtf1"): refuse("no {\\rtf1 at the start")
    out, stack, skip, uc, depth, i, pending = [], [], False, 1, 0, 0, 0
    while i < len(s):
        c = s[i]
        if depth == 0 and i > 0:
            if s[i:].strip(): refuse("text after the closing brace: " + s[i:i + 40])
            break
        if c == "{":
            stack.append((skip, uc)); depth += 1; i += 1; continue
        if c == "}":
            skip, uc = stack.pop(); depth -= 1; i += 1; continue
        if c in "\r\n":
            i += 1; continue
        if c != "\\":
            if pending: pending -= 1
            elif not skip: out.append(c)
            i += 1; continue
        n = s[i + 1] if i + 1 < len(s) else ""
        if n.isalpha():
            j = i + 1
            while j < len(s) and s[j].isalpha(): j += 1
            word = s[i + 1:j]
            k = j
            if k < len(s) and (s[k] == "-" or s[k].isdigit()):
                k += 1
                while k < len(s) and s[k].isdigit(): k += 1
            param = int(s[j:k]) if k > j else None
            if k < len(s) and s[k] == " ": k += 1
            i = k
            if pending and word not in ("par", "line", "tab"): pending -= 1; continue
            if word in IGNORED: skip = True
            elif word == "uc": uc = param or 0
            elif word == "u":
                if not skip: out.append(chr(param + 65536 if param < 0 else param))
                pending = uc
            elif word in ("par", "line") and not skip: out.append("\n")
            elif word == "tab" and not skip: out.append("\t")
            continue
        if n == "'":
            if pending: pending -= 1
            elif not skip: out.append(bytes([int(s[i + 2:i + 4], 16)]).decode("cp1252", "replace"))
            i += 4; continue
        if n == "*": skip = True
        elif n in "\\{}" and not skip:
            if pending: pending -= 1
            else: out.append(n)
        elif n in "\r\n" and not skip: out.append("\n")
        elif n == "~" and not skip: out.append("\u00a0")
        i += 2
    if depth != 0: refuse("%d braces are never closed" % depth)
    return "".join(out).encode("utf-16", "surrogatepass").decode("utf-16", "replace")

data = open(path, "rb").read()
if fmt == "text":
    try: text = data.decode("utf-8")
    except UnicodeDecodeError as e: refuse("not UTF-8: " + str(e))
elif fmt == "rtf":
    text = rtf(data)
elif fmt == "word":
    import docx
    try: document = docx.Document(path)
    except Exception as e: refuse("python-docx refused it: %r" % e)
    parts = [p.text for p in document.paragraphs]
    parts += [c.text for t in document.tables for r in t.rows for c in r.cells]
    text = "\n".join(parts)
elif fmt == "excel":
    import openpyxl
    try: book = openpyxl.load_workbook(open(path, "rb"))
    except Exception as e: refuse("openpyxl refused it: %r" % e)
    # Cells as a spreadsheet shows them: "_x001B_" is the file's spelling of ESC.
    from openpyxl.utils.escape import unescape
    text = "\n".join("\t".join("" if v is None else unescape(str(v)) for v in row)
                     for sheet in book.worksheets for row in sheet.iter_rows(values_only=True))
elif fmt == "pdf":
    run("qpdf", "--check", path)
    text = run("pdftotext", "-enc", "UTF-8", path, "-").decode("utf-8")
elif fmt == "markdown":
    text = page(run("cmark", path).decode("utf-8"))
elif fmt == "html":
    try: text = page(data.decode("utf-8"))
    except UnicodeDecodeError as e: refuse("not UTF-8: " + str(e))
else:
    refuse("no reader for the format " + fmt)
sys.stdout.buffer.write(text.encode("utf-8", "surrogatepass"))
)PY";

/// A document read back with its reader.
struct ReadBackDocument {
    QString problem; ///< why the reader refused it; empty when it opened it
    QString text;    ///< the text the reader shows
};

/// Reads the document at `path`, written by --export `format`, with that format's reader:
/// `qpdf --check` and pdftotext, python-docx, openpyxl, cmark, an HTML parse (the page's own tags
/// nest strictly and every link to "#x" has its id), balanced RTF groups, or the bytes as UTF-8.
inline ReadBackDocument ReadDocument(const QString& format, const QString& path) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromUtf8(DocumentReaderScript), format, path});
    ReadBackDocument document;
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit)
        document.problem = QStringLiteral("python3 did not run: ") + p.errorString();
    else if (p.exitCode() != 0)
        document.problem = QString::fromUtf8(p.readAllStandardError()).trimmed();
    else
        document.text = QString::fromUtf8(p.readAllStandardOutput());
    return document;
}

// What a page promises and what it holds: its title, heading, links, ids, sections and tree.
inline const char* const HtmlPageReader = R"(
import html.parser, json, sys
class Reader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.out = {"title": "", "h1": "", "links": [], "ids": [], "sections": 0, "headings": [], "tree": "",
                    "isolated": 0}
        self.stack = []
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        self.stack.append((tag, a.get("class", "")))
        if "id" in a: self.out["ids"].append(a["id"])
        if tag == "a" and "href" in a: self.out["links"].append(a["href"])
        if tag == "section": self.out["sections"] += 1
        if tag == "h2" and any(t == "section" for t, _ in self.stack): self.out["headings"].append("")
        if tag == "bdi" and self.stack[-2][0] == "h2": self.out["isolated"] += 1
    def handle_endtag(self, tag):
        while self.stack and self.stack.pop()[0] != tag: pass
    def handle_data(self, data):
        tags = [t for t, _ in self.stack]
        if "title" in tags: self.out["title"] += data
        elif "h1" in tags: self.out["h1"] += data
        elif ("pre", "tree") in self.stack: self.out["tree"] += data
        elif "h2" in tags and "section" in tags: self.out["headings"][-1] += data
r = Reader(); r.feed(sys.stdin.read()); print(json.dumps(r.out))
)";

/// What an HTML page promises and what it holds, as python3's parser reads it: "title", "h1",
/// "links" (hrefs), "ids", "sections", "headings" (of the sections), "tree" and "isolated" (names
/// in <bdi> in the headings).
inline QJsonObject HtmlPageFacts(const QByteArray& html) {
    const QString json =
        RunTool(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(HtmlPageReader)}, html);
    return QJsonDocument::fromJson(json.toUtf8()).object();
}
